#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

namespace mh {

float canvasScale(const Canvas& canvas, Vec2 screen) {
  float rw = canvas.referenceWidth > 0 ? canvas.referenceWidth : 1;
  float rh = canvas.referenceHeight > 0 ? canvas.referenceHeight : 1;
  float sw = std::max(screen.x, 1.0f) / rw;
  float sh = std::max(screen.y, 1.0f) / rh;
  if (canvas.screenMatchMode == "expand") return std::min(sw, sh);
  if (canvas.screenMatchMode == "orient") {
    // The reference rectangle turned to the screen's orientation: its long side along the
    // screen's long side.
    float refLong = std::max(rw, rh), refShort = std::min(rw, rh);
    float sLong = std::max(screen.x, screen.y), sShort = std::min(screen.x, screen.y);
    return std::min(std::max(sLong, 1.0f) / refLong, std::max(sShort, 1.0f) / refShort);
  }
  if (canvas.screenMatchMode == "shrink") return std::max(sw, sh);
  float m = clamp01(canvas.matchWidthOrHeight);
  // Blend in log space, so a screen twice as wide and half as tall stays at scale 1.
  return std::exp2((1 - m) * std::log2(sw) + m * std::log2(sh));
}

Canvas* canvasOf(const GameObject& obj) {
  Canvas* found = nullptr;
  for (const GameObject* o = &obj; o; o = o->parentObject())
    if (Canvas* c = o->getComponent<Canvas>()) found = c;
  return found;
}

namespace {

// Places a rectangle transform inside its parent's rectangle. `unit` is how many screen
// pixels one of the parent's local units is (the canvas scale times the ancestors' scales);
// it comes back as the object's own, after its scale. The offset (the transform's local
// x, y) is measured from the anchors' point under the pivot; scale grows it about the pivot.
// With `portrait` (a screen taller than wide) a transform that has a portrait placement
// uses it.
UiRect place(const GameObject& obj, const RectTransform& rt, UiRect p, Vec2& unit, bool portrait) {
  bool alt = portrait && rt.portrait;
  const Vec3& amin = alt ? rt.portraitAnchorMin : rt.anchorMin;
  const Vec3& amax = alt ? rt.portraitAnchorMax : rt.anchorMax;
  const Vec3& pivot = alt ? rt.portraitPivot : rt.pivot;
  const Vec3& size = alt ? rt.portraitSizeDelta : rt.sizeDelta;
  float ax0 = p.x + amin.x * p.w, ax1 = p.x + amax.x * p.w;
  float ay0 = p.y + amin.y * p.h, ay1 = p.y + amax.y * p.h;
  Vec3 local = obj.transform().localPosition();
  if (alt) local = local + rt.portraitShift;
  Vec3 ls = obj.transform().localScale();
  float w = std::max(0.0f, (ax1 - ax0) + size.x * unit.x) * std::fabs(ls.x);
  float h = std::max(0.0f, (ay1 - ay0) + size.y * unit.y) * std::fabs(ls.y);
  float px = ax0 + (ax1 - ax0) * pivot.x + local.x * unit.x;
  float py = ay0 + (ay1 - ay0) * pivot.y + local.y * unit.y;
  unit = {unit.x * std::fabs(ls.x), unit.y * std::fabs(ls.y)};
  return {px - w * pivot.x, py - h * pivot.y, w, h};
}

bool isPortrait(Vec2 screen) { return screen.y > screen.x; }

// The rectangle of `obj` under its root canvas; the root canvas fills the screen.
UiRect rectIn(const GameObject& obj, const GameObject& root, Vec2 screen, Vec2& unit) {
  if (&obj == &root || !obj.parentObject()) return {0, 0, screen.x, screen.y};
  UiRect p = rectIn(*obj.parentObject(), root, screen, unit);
  const RectTransform* rt = obj.getComponent<RectTransform>();
  return rt ? place(obj, *rt, p, unit, isPortrait(screen)) : p;
}

const GameObject* rootCanvasObject(const GameObject& obj) {
  const GameObject* found = nullptr;
  for (const GameObject* o = &obj; o; o = o->parentObject())
    if (o->getComponent<Canvas>()) found = o;
  return found;
}

UiRect intersect(const UiRect& a, const UiRect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void collectTree(GameObject& obj, const GameObject& root, Vec2 unit, int order, UiRect parent, bool masked, UiRect clip,
                 bool portrait, std::vector<UiElement>& out) {
  if (!obj.activeInHierarchy() || obj.destroyed()) return;
  UiRect r = parent;
  if (&obj != &root)
    if (const RectTransform* rt = obj.getComponent<RectTransform>()) r = place(obj, *rt, parent, unit, portrait);
  if (const RectMask* m = obj.getComponent<RectMask>(); m && m->enabled()) {
    clip = masked ? intersect(clip, r) : r;
    masked = true;
  }
  UiElement e;
  e.object = &obj;
  e.rect = r;
  e.scale = unit.y;
  e.canvasOrder = order;
  e.masked = masked;
  e.clip = clip;
  out.push_back(e);
  for (const auto& ch : obj.childrenOwned()) collectTree(*ch, root, unit, order, r, masked, clip, portrait, out);
}

void findCanvases(GameObject& obj, std::vector<GameObject*>& out) {
  if (!obj.activeInHierarchy() || obj.destroyed()) return;
  if (Canvas* c = obj.getComponent<Canvas>(); c && c->isActiveAndEnabled()) {
    out.push_back(&obj);  // nested canvases are drawn as part of this one
    return;
  }
  for (const auto& ch : obj.childrenOwned()) findCanvases(*ch, out);
}

Button* usableButtonFor(const GameObject& hit) {
  for (const GameObject* o = &hit; o; o = o->parentObject()) {
    if (Button* b = o->getComponent<Button>(); b && b->enabled()) return b->interactable ? b : nullptr;
    if (o->getComponent<Canvas>() && (!o->parentObject() || !canvasOf(*o->parentObject()))) break;
  }
  return nullptr;
}

}  // namespace

bool screenRect(const GameObject& obj, Vec2 screen, UiRect& out) {
  const GameObject* root = rootCanvasObject(obj);
  if (!root) return false;
  float s = canvasScale(*root->getComponent<Canvas>(), screen);
  Vec2 unit{s, s};
  out = rectIn(obj, *root, screen, unit);
  return true;
}

std::vector<UiElement> collectUi(const Engine& engine, Vec2 screen) {
  std::vector<GameObject*> canvases;
  for (const auto& r : engine.roots()) findCanvases(*r, canvases);
  std::stable_sort(canvases.begin(), canvases.end(), [](GameObject* a, GameObject* b) {
    return a->getComponent<Canvas>()->sortOrder < b->getComponent<Canvas>()->sortOrder;
  });
  std::vector<UiElement> out;
  for (GameObject* c : canvases) {
    const Canvas* cv = c->getComponent<Canvas>();
    float s = canvasScale(*cv, screen);
    collectTree(*c, *c, {s, s}, cv->sortOrder, {0, 0, screen.x, screen.y}, false, {}, isPortrait(screen), out);
  }
  return out;
}

bool blocksTouches(const GameObject& obj) {
  if (const Image* im = obj.getComponent<Image>(); im && im->enabled() && im->raycastTarget) return true;
  if (const Button* b = obj.getComponent<Button>(); b && b->enabled()) return true;
  if (const Slider* s = obj.getComponent<Slider>(); s && s->enabled()) return true;
  if (const Scrollbar* s = obj.getComponent<Scrollbar>(); s && s->enabled()) return true;
  return false;
}

namespace {
const UiElement* topmostBlocker(const std::vector<UiElement>& elements, Vec2 point) {
  for (auto it = elements.rbegin(); it != elements.rend(); ++it)
    if (it->rect.contains(point) && (!it->masked || it->clip.contains(point)) && blocksTouches(*it->object))
      return &*it;
  return nullptr;
}
}  // namespace

Button* buttonAt(const std::vector<UiElement>& elements, Vec2 point) {
  const UiElement* hit = topmostBlocker(elements, point);
  return hit ? usableButtonFor(*hit->object) : nullptr;
}

Component* dragControlAt(const std::vector<UiElement>& elements, Vec2 point, UiRect* rect) {
  const UiElement* hit = topmostBlocker(elements, point);
  if (!hit) return nullptr;
  // The handle and fill images are children of the slider: walk up to it.
  for (const GameObject* o = hit->object; o; o = o->parentObject()) {
    Component* c = nullptr;
    if (Slider* s = o->getComponent<Slider>(); s && s->enabled() && s->interactable) c = s;
    if (Scrollbar* s = o->getComponent<Scrollbar>(); s && s->enabled()) c = s;
    if (c) {
      for (const auto& e : elements)
        if (e.object == o && rect) *rect = e.rect;
      return c;
    }
    if (o->getComponent<Button>()) return nullptr;
  }
  return nullptr;
}

bool onUi(const std::vector<UiElement>& elements, Vec2 point) { return topmostBlocker(elements, point) != nullptr; }

bool onUi(const Engine& engine, Vec2 screen, Vec2 point) { return onUi(collectUi(engine, screen), point); }

}  // namespace mh
