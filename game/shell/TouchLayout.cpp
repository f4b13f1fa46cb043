/*
 * Places the on-screen driving controls by a stored layout and lets the player edit it.
 * TouchLayoutData turns the layout into text and back, and TouchControlSet captures the controls
 * as the scene has them, then moves them or puts them back. capture() must come before the set's
 * other calls, while the controls still stand where the scene put them. TouchLayout applies the
 * stored layout in play, and TouchLayoutEditor changes it by touch through the same set.
 * Placements are in canvas reference units and stored unmirrored; touches and screen rectangles
 * are in pixels.
 */
#include "game/shell/TouchLayout.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

#include "engine/input/input.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui.h"
#include "game/shell/progress.h"

namespace game {

namespace {

// Indexed by the TouchControl value, so the order must follow that enum. The names are also
// written into the stored text: a renamed control would have its old entries refused by parse().
constexpr const char* kNames[kTouchControls] = {"Gas", "Brake", "Left", "Right", "Winch", "Tow", "Rewind"};

TouchControl controlAt(int i) { return static_cast<TouchControl>(i); }

// Mirrored, the steering buttons trade places so that left stays left of right.
TouchControl counterpart(TouchControl c) {
  if (c == TouchControl::Left) return TouchControl::Right;
  if (c == TouchControl::Right) return TouchControl::Left;
  return c;
}

float clampScale(float s) { return std::clamp(s, TouchLayoutData::kMinScale, TouchLayoutData::kMaxScale); }

// Pixels per reference unit. Callers divide by it, so a missing canvas or a scale that is zero,
// negative or not finite gives 1.
float unitOf(const mh::GameObject& obj, mh::Vec2 screen) {
  float s = 1;
  if (mh::Canvas* c = mh::canvasOf(obj)) s = mh::canvasScale(*c, screen);
  return s > 0 && std::isfinite(s) ? s : 1;
}

// The rectangle a control is placed in (its parent's), pixels.
mh::UiRect parentRect(const mh::GameObject& obj, mh::Vec2 screen) {
  // The whole screen stands in for the parent of an object that has none.
  mh::UiRect r{0, 0, screen.x, screen.y};
  if (const mh::GameObject* p = obj.parentObject()) mh::screenRect(*p, screen, r);
  return r;
}

// The parent's size in reference units.
mh::Vec2 parentSize(const mh::GameObject& obj, mh::Vec2 screen) {
  mh::UiRect r = parentRect(obj, screen);
  float u = unitOf(obj, screen);
  return {r.w / u, r.h / u};
}

// The object's size in reference units, at a scale.
mh::Vec2 sizeAt(const mh::RectTransform& rt, mh::Vec3 scale) {
  // A negative scale flips the picture, but its size stays positive.
  return {rt.sizeDelta.x * std::fabs(scale.x), rt.sizeDelta.y * std::fabs(scale.y)};
}

// The centre of a point-anchored rectangle in its parent, from the parent's bottom-left corner.
mh::Vec2 centreIn(const mh::RectTransform& rt, mh::Vec3 local, mh::Vec3 scale, mh::Vec2 parent) {
  // Goes from the pivot to the middle. With anchor 1 in a parent 800 wide, local x -100, pivot 1
  // and size 80, the centre is 800 - 100 - 40 = 660.
  mh::Vec2 size = sizeAt(rt, scale);
  return {rt.anchorMin.x * parent.x + local.x + (0.5f - rt.pivot.x) * size.x,
          rt.anchorMin.y * parent.y + local.y + (0.5f - rt.pivot.y) * size.y};
}

// A size of 100 in a span of 800 keeps the centre within 50..750. Something as large as the span
// is centred, since std::clamp needs its lower bound not above the upper one.
float keepInside(float centre, float size, float span) {
  if (size >= span) return span * 0.5f;
  return std::clamp(centre, size * 0.5f, span - size * 0.5f);
}

// Changes the first "_left" to "_right", or failing that the first "_right" to "_left":
// "arrow_left_down" becomes "arrow_right_down". An empty result from swap means not found, and a
// name with neither comes back unchanged.
std::string swapSide(const std::string& sprite) {
  auto swap = [&](const std::string& from, const std::string& to) {
    auto at = sprite.find(from);
    return at == std::string::npos ? std::string() : sprite.substr(0, at) + to + sprite.substr(at + from.size());
  };
  if (std::string s = swap("_left", "_right"); !s.empty()) return s;
  if (std::string s = swap("_right", "_left"); !s.empty()) return s;
  return sprite;
}

}  // namespace

const char* touchControlName(TouchControl c) { return kNames[static_cast<int>(c)]; }

TouchPlacement mirrored(const TouchPlacement& p) {
  // Anchor 1 with offset -120 becomes anchor 0 with offset 120. Mirroring twice gives the first
  // placement again, which setShown() and apply() rely on.
  return {{1 - p.anchor.x, p.anchor.y}, {-p.offset.x, p.offset.y}, p.scale};
}

// ---- the stored form ----

bool TouchLayoutData::isDefault() const {
  // An entry in moved counts as a change even if it equals the scene's own place.
  if (mirror) return false;
  for (const auto& m : moved)
    if (m) return false;
  return true;
}

std::string TouchLayoutData::text() const {
  std::ostringstream out;
  // The classic locale keeps the decimal point a '.', whatever the global locale is; parse() reads
  // with the same one.
  out.imbue(std::locale::classic());
  bool first = true;
  for (int i = 0; i < kTouchControls; ++i) {
    // Only moved controls are written, as in "Gas 1 0 -120 90 1.2;Tow 0 0.5 80 0 1". With none
    // moved the text is empty, mirrored or not.
    if (!moved[i]) continue;
    const TouchPlacement& p = *moved[i];
    if (!first) out << ';';
    first = false;
    out << kNames[i] << ' ' << p.anchor.x << ' ' << p.anchor.y << ' ' << p.offset.x << ' ' << p.offset.y << ' '
        << p.scale;
  }
  return out.str();
}

TouchLayoutData TouchLayoutData::parse(const std::string& text, std::string* error) {
  TouchLayoutData d;
  auto refuse = [&](const std::string& entry, const char* why) {
    // Keeps the first refusal only; the entries after it are still read.
    if (error && error->empty()) *error = "\"" + entry + "\": " + why;
  };
  std::istringstream all(text);
  std::string entry;
  while (std::getline(all, entry, ';')) {
    // Blank entries, such as one between two semicolons, are passed over without an error.
    if (entry.find_first_not_of(' ') == std::string::npos) continue;
    std::istringstream in(entry);
    in.imbue(std::locale::classic());
    std::string name;
    TouchPlacement p;
    in >> name >> p.anchor.x >> p.anchor.y >> p.offset.x >> p.offset.y >> p.scale;
    std::string rest;
    // Too few numbers fail the stream, and anything left after the fifth lands in rest, so both
    // are refused.
    if (in.fail() || (in >> rest)) {
      refuse(entry, "not a name and five numbers");
      continue;
    }
    int which = -1;
    for (int i = 0; i < kTouchControls; ++i)
      if (name == kNames[i]) which = i;
    if (which < 0) {
      refuse(entry, "no such control");
      continue;
    }
    bool anchorOk = p.anchor.x >= 0 && p.anchor.x <= 1 && p.anchor.y >= 0 && p.anchor.y <= 1;
    bool offsetOk = std::fabs(p.offset.x) <= kMaxOffset && std::fabs(p.offset.y) <= kMaxOffset;
    if (!anchorOk || !offsetOk || !(p.scale >= kMinScale && p.scale <= kMaxScale)) {  // NaN fails too
      refuse(entry, "a number out of range");
      continue;
    }
    // When a control is named twice, the later valid entry wins.
    d.moved[which] = p;
  }
  return d;
}

TouchLayoutData TouchLayoutData::load(mh::Engine& engine) {
  Progress p(engine);
  std::string error;
  TouchLayoutData d = parse(p.get(keys::touchLayout), &error);
  if (!error.empty()) engine.log().warning("touch layout: an entry is skipped, " + error);
  // The mirror flag has its own key and is not part of the text, so it is set after parse() has
  // built the layout.
  d.mirror = p.get(keys::touchMirror) != 0;
  return d;
}

void TouchLayoutData::save(mh::Engine& engine) const {
  Progress p(engine);
  p.set(keys::touchLayout, text());
  p.set(keys::touchMirror, mirror ? 1 : 0);
}

// ---- placing ----

void TouchControlSet::capture(const std::array<mh::GameObject*, kTouchControls>& controls,
                              const std::array<std::vector<mh::GameObject*>, kTouchControls>& followers,
                              mh::Vec2 screen,
                              const std::array<std::vector<mh::GameObject*>, kTouchControls>& companions) {
  auto grab = [](mh::GameObject* obj, Part& part) {
    auto* rt = obj ? obj->getComponent<mh::RectTransform>() : nullptr;
    // False leaves the part without an object, which is how the rest of the set recognises a
    // control that is absent.
    if (!rt) return false;
    part.obj = obj;
    part.position = obj->transform().localPosition();
    part.scale = obj->transform().localScale();
    part.anchorMin = rt->anchorMin;
    part.anchorMax = rt->anchorMax;
    part.pivot = rt->pivot;
    part.portrait = rt->portrait;
    if (auto* im = obj->getComponent<mh::Image>()) part.sprite = im->sprite;
    return true;
  };
  for (int i = 0; i < kTouchControls; ++i) {
    Entry& e = entries_[i];
    // Starts afresh, so capturing again does not add the followers a second time.
    e = Entry{};
    if (!grab(controls[i], e.control)) continue;
    auto* rt = e.control.obj->getComponent<mh::RectTransform>();
    mh::Vec2 parent = parentSize(*e.control.obj, screen);
    mh::Vec2 centre = centreIn(*rt, e.control.position, e.control.scale, parent);
    mh::Vec2 anchor{rt->anchorMin.x, rt->anchorMin.y};
    // The offset runs from the anchor point to the centre, not to the pivot: a centre at 660 in a
    // parent 800 wide with anchor 1 gives -140. Scale 1 means the size the scene gave it.
    e.placement = {anchor, {centre.x - anchor.x * parent.x, centre.y - anchor.y * parent.y}, 1};
    auto follow = [&](mh::GameObject* f, bool ownSize) {
      Part part;
      if (!grab(f, part)) return;
      auto* frt = f->getComponent<mh::RectTransform>();
      // Each centre is measured in its own object's parent, so this is the distance between the
      // two only when both parents share their bottom-left corner.
      part.fromControl = centreIn(*frt, part.position, part.scale, parentSize(*f, screen)) - centre;
      part.ownSize = ownSize;
      e.followers.push_back(part);
    };
    for (mh::GameObject* f : followers[i]) follow(f, false);
    for (mh::GameObject* f : companions[i]) follow(f, true);
  }
}

namespace {

void put(mh::GameObject& obj, const mh::Vec3& anchorMin, const mh::Vec3& anchorMax, const mh::Vec3& pivot,
         bool portrait, mh::Vec3 local, mh::Vec3 scale, const std::string& sprite) {
  // The RectTransform is used unchecked: grab() keeps only objects that have one.
  auto* rt = obj.getComponent<mh::RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->pivot = pivot;
  rt->portrait = portrait;
  obj.transform().setLocalScale(scale);
  if (auto* im = obj.getComponent<mh::Image>()) im->sprite = sprite;
  // A pedal's plate sinks from where it now rests.
  if (auto* an = obj.getComponent<mh::Animator>())
    an->setRestPose(local);
  else
    obj.transform().setLocalPosition(local);
}

}  // namespace

// Controls are placed from the capture and the layout, not from where they stand now, so repeated
// calls do not add up. The first loop places controls and plain followers; companions wait for a
// second loop, when every control's place is known.
void TouchControlSet::apply(const TouchLayoutData& layout, mh::Vec2 screen) {
  // Where the controls went (centre and size in their parent, reference units): companions
  // are placed last, clear of all of them.
  struct Placed {
    mh::Vec2 centre, size;
  };
  std::vector<Placed> taken;
  struct Pending {
    const Part* part;
    mh::Vec2 centre;
    std::vector<mh::Vec2> tries;
    TouchPlacement p;
  };
  std::vector<Pending> companions;

  // One placement in both orientations: it is measured from the screen's edges already.
  auto place = [&](const Part& part, mh::Vec2 centre, const TouchPlacement& p) {
    if (!part.obj) return;
    auto* rt = part.obj->getComponent<mh::RectTransform>();
    float grow = part.ownSize ? 1.0f : p.scale;
    mh::Vec3 scale{part.scale.x * grow, part.scale.y * grow, part.scale.z};
    mh::Vec2 size = sizeAt(*rt, scale);
    mh::Vec2 parent = parentSize(*part.obj, screen);
    mh::Vec3 pivot = part.pivot;
    mh::Vec3 anchor{p.anchor.x, p.anchor.y, part.anchorMin.z};
    // The reverse of centreIn(): centre 660 in a parent 800 wide, anchor 1, pivot 1 and size 80
    // give 660 - 800 + 40 = -100.
    mh::Vec3 local{centre.x - anchor.x * parent.x - (0.5f - pivot.x) * size.x,
                   centre.y - anchor.y * parent.y - (0.5f - pivot.y) * size.y, part.position.z};
    put(*part.obj, anchor, anchor, pivot, false, local, scale, layout.mirror ? swapSide(part.sprite) : part.sprite);
  };

  for (int i = 0; i < kTouchControls; ++i) {
    Entry& e = entries_[i];
    if (!e.control.obj) continue;
    // Mirrored, each steering button takes the other's place. With Left at 100 and Right at 250
    // from the left edge of an 800 wide parent, Left goes to 550 and Right to 700, so Left is
    // still the left one.
    int src = index(layout.mirror ? counterpart(controlAt(i)) : controlAt(i));
    // Without a captured counterpart there is no place to borrow, so the control mirrors its own.
    if (!entries_[src].control.obj) src = i;
    TouchPlacement p = layout.moved[src] ? *layout.moved[src] : entries_[src].placement;
    p.scale = clampScale(p.scale);
    if (layout.mirror) p = mirrored(p);

    auto* rt = e.control.obj->getComponent<mh::RectTransform>();
    mh::Vec2 parent = parentSize(*e.control.obj, screen);
    mh::Vec2 size = sizeAt(*rt, {e.control.scale.x * p.scale, e.control.scale.y * p.scale, 1});
    mh::Vec2 centre{p.anchor.x * parent.x + p.offset.x, p.anchor.y * parent.y + p.offset.y};
    // Only the place on screen is pushed inside; the layout keeps its own numbers, which may fit
    // again on another screen shape.
    centre = {keepInside(centre.x, size.x, parent.x), keepInside(centre.y, size.y, parent.y)};
    place(e.control, centre, p);
    // Shown or not yet: the tow button comes up later where it stands.
    taken.push_back({centre, size});
    for (const Part& f : e.followers) {
      mh::Vec2 d = f.fromControl * p.scale;
      if (layout.mirror) d.x = -d.x;
      if (!f.ownSize) {
        // A plain follower grows with its control, and its distance from the control's centre
        // grows by the same factor.
        place(f, centre + d, p);
        continue;
      }
      // Along an axis where the two stand apart, the gap between their edges stays; where
      // they overlap, the offset grows with the control. Failing that place: the other side,
      // then beside it.
      mh::Vec2 fs = sizeAt(*f.obj->getComponent<mh::RectTransform>(), f.scale);
      mh::Vec2 cs = sizeAt(*rt, e.control.scale);
      auto apart = [&](float off, float c, float own) {
        if (std::fabs(off) <= (c + own) * 0.5f) return off * p.scale;
        return off + std::copysign((p.scale - 1) * c * 0.5f, off);
      };
      d = {apart(d.x, cs.x, fs.x), apart(d.y, cs.y, fs.y)};
      float gap = std::max({0.0f, std::fabs(d.y) - (size.y + fs.y) * 0.5f, std::fabs(d.x) - (size.x + fs.x) * 0.5f});
      // Half widths of 50 and 30 with a gap of 20 give 100, which leaves 20 between the edges when
      // the companion stands beside the control.
      float side = (size.x + fs.x) * 0.5f + gap;
      // Holds a pointer into the entry's followers, which apply() does not change, so it is still
      // valid in the second loop.
      companions.push_back({&f, centre, {d, {d.x, -d.y}, {-side, 0}, {side, 0}}, p});
    }
  }

  auto clash = [&](mh::Vec2 c, mh::Vec2 s) {
    for (const Placed& t : taken)
      if (std::fabs(c.x - t.centre.x) * 2 < s.x + t.size.x && std::fabs(c.y - t.centre.y) * 2 < s.y + t.size.y)
        return true;
    return false;
  };
  for (const Pending& c : companions) {
    mh::Vec2 fs = sizeAt(*c.part->obj->getComponent<mh::RectTransform>(), c.part->scale);
    mh::Vec2 parent = parentSize(*c.part->obj, screen);
    // The HUD's other buttons (restart and home along the top) are in the way too.
    size_t own = taken.size();
    if (mh::Canvas* canvas = mh::canvasOf(*c.part->obj)) {
      mh::UiRect pr = parentRect(*c.part->obj, screen);
      float u = unitOf(*c.part->obj, screen);
      std::vector<const mh::GameObject*> stack{&canvas->gameObject()};
      while (!stack.empty()) {
        const mh::GameObject* o = stack.back();
        stack.pop_back();
        // Skips hidden branches whole, and the companion itself, which would otherwise clash with
        // the place it is about to leave.
        if (!o->activeInHierarchy() || o == c.part->obj.get()) continue;
        mh::UiRect r;
        if (auto* b = o->getComponent<mh::Button>(); b && b->enabled() && mh::screenRect(*o, screen, r))
          taken.push_back({{(r.x + r.w * 0.5f - pr.x) / u, (r.y + r.h * 0.5f - pr.y) / u}, {r.w / u, r.h / u}});
        for (const auto& ch : o->childrenOwned()) stack.push_back(ch.get());
      }
    }
    auto inside = [&](mh::Vec2 at) {
      return mh::Vec2{keepInside(at.x, fs.x, parent.x), keepInside(at.y, fs.y, parent.y)};
    };
    // The preferred place. It is also what the grid search measures from, and the last resort when
    // nothing is clear.
    mh::Vec2 first = inside(c.centre + c.tries.front());
    std::optional<mh::Vec2> clear;
    for (mh::Vec2 d : c.tries) {
      // Moved inside before the test, because the push from an edge can land it on a control.
      mh::Vec2 at = inside(c.centre + d);
      if (!clash(at, fs)) {
        clear = at;
        break;
      }
    }
    // Crowded there (a layout with the pedals heaped in one corner): the nearest clear place.
    constexpr float kStep = 20;
    float bestDist = 1e30f;
    std::optional<mh::Vec2> nearest;
    // Runs only when no try was clear. It walks the parent from the bottom-left corner in steps of
    // kStep, and does not run at all for a companion larger than its parent.
    for (float x = fs.x * 0.5f; !clear && x <= parent.x - fs.x * 0.5f; x += kStep)
      for (float y = fs.y * 0.5f; y <= parent.y - fs.y * 0.5f; y += kStep) {
        // The squared distance is enough for comparing.
        float dist = (x - first.x) * (x - first.x) + (y - first.y) * (y - first.y);
        if (dist < bestDist && !clash({x, y}, fs)) {
          bestDist = dist;
          nearest = mh::Vec2{x, y};
        }
      }
    if (!clear) clear = nearest;
    // With no clear place at all, the companion overlaps something at its preferred place rather
    // than staying unplaced.
    mh::Vec2 at = clear ? *clear : first;
    place(*c.part, at, c.p);
    taken.resize(own);
    // Later companions must keep clear of this one too.
    taken.push_back({at, fs});
  }
}

void TouchControlSet::restore() {
  for (Entry& e : entries_) {
    if (!e.control.obj) continue;
    auto back = [](const Part& part) {
      if (!part.obj) return;
      // Puts back the separate anchors and the portrait flag as well, which apply() replaces with
      // a single anchor point and false.
      put(*part.obj, part.anchorMin, part.anchorMax, part.pivot, part.portrait, part.position, part.scale, part.sprite);
    };
    back(e.control);
    for (const Part& f : e.followers) back(f);
  }
}

// Reads the live object, so the result is what the player sees: mirrored if the layout is, and
// already pushed inside the edges. setShown() takes a placement in this same form.
TouchPlacement TouchControlSet::shown(TouchControl c) const {
  const Part& part = entries_[index(c)].control;
  if (!part.obj) return {};
  auto* rt = part.obj->getComponent<mh::RectTransform>();
  mh::Vec3 local = part.obj->transform().localPosition();
  mh::Vec3 scale = part.obj->transform().localScale();
  mh::Vec2 size = sizeAt(*rt, scale);
  TouchPlacement p;
  p.anchor = {rt->anchorMin.x, rt->anchorMin.y};
  p.offset = {local.x + (0.5f - rt->pivot.x) * size.x, local.y + (0.5f - rt->pivot.y) * size.y};
  // The scale is relative to the captured one; a captured width scale of zero cannot be divided by
  // and reads as 1.
  p.scale = part.scale.x != 0 ? scale.x / part.scale.x : 1;
  return p;
}

TouchPlacement TouchControlSet::placementAt(TouchControl c, mh::Vec2 screenPoint, float scale, mh::Vec2 screen) const {
  const Part& part = entries_[index(c)].control;
  if (!part.obj) return {};
  mh::UiRect r = parentRect(*part.obj, screen);
  float u = unitOf(*part.obj, screen);
  mh::Vec2 span{r.w / u, r.h / u};
  mh::Vec2 centre{(screenPoint.x - r.x) / u, (screenPoint.y - r.y) / u};
  // Hung from the nearest side, and the nearest of bottom, middle and top, so it keeps its
  // distance from the edges the thumb is at when the screen turns.
  mh::Vec2 anchor{centre.x < span.x * 0.5f ? 0.0f : 1.0f, centre.y < span.y / 3       ? 0.0f
                                                          : centre.y < span.y * 2 / 3 ? 0.5f
                                                                                      : 1.0f};
  // In a parent of 800 by 600, a centre at (700, 250) lies in the right half and the middle third,
  // so it gets anchor (1, 0.5) and offset (-100, -50).
  return {anchor, {centre.x - anchor.x * span.x, centre.y - anchor.y * span.y}, clampScale(scale)};
}

mh::Vec2 TouchControlSet::centreOf(TouchControl c, mh::Vec2 screen) const {
  const Part& part = entries_[index(c)].control;
  mh::UiRect r;
  if (!part.obj || !mh::screenRect(*part.obj, screen, r)) return {};
  return r.center();
}

// ---- in play ----

namespace {

template <class T>
void describeControls(mh::TypeBuilder<T>& t) {
  t.field("Gas", &T::Gas).optional();
  t.field("Brake", &T::Brake).optional();
  t.field("Left", &T::Left).optional();
  t.field("Right", &T::Right).optional();
  t.field("Winch", &T::Winch).optional();
  t.field("Tow", &T::Tow).optional();
  t.field("Rewind", &T::Rewind).optional();
}

template <class T>
std::array<mh::GameObject*, kTouchControls> controlsOf(const T& c) {
  // The same order as kNames: the position in this array decides which control an object is taken
  // for.
  return {c.Gas.get(), c.Brake.get(), c.Left.get(), c.Right.get(), c.Winch.get(), c.Tow.get(), c.Rewind.get()};
}

std::vector<mh::GameObject*> objects(const std::vector<mh::Handle<mh::GameObject>>& list) {
  std::vector<mh::GameObject*> out;
  for (const auto& h : list)
    if (h) out.push_back(h.get());
  return out;
}

}  // namespace

void TouchLayout::describe(mh::TypeBuilder<TouchLayout>& t) {
  describeControls(t);
  t.field("GasFollow", &TouchLayout::GasFollow).optional();
  t.field("BrakeFollow", &TouchLayout::BrakeFollow).optional();
  t.field("LeftFollow", &TouchLayout::LeftFollow).optional();
  t.field("RightFollow", &TouchLayout::RightFollow).optional();
  t.field("WinchFollow", &TouchLayout::WinchFollow).optional();
  t.field("TowFollow", &TouchLayout::TowFollow).optional();
  t.field("RewindFollow", &TouchLayout::RewindFollow).optional();
  t.field("GasCompanion", &TouchLayout::GasCompanion).optional();
  t.field("BrakeCompanion", &TouchLayout::BrakeCompanion).optional();
}

void TouchLayout::start() {
  screen_ = engine().system<mh::Input>().screenSize();
  // Must run before apply(), or moved places would be captured as the scene's own. Only the two
  // pedals pass companions; the remaining lists are empty.
  set_.capture(controlsOf(*this),
               {objects(GasFollow), objects(BrakeFollow), objects(LeftFollow), objects(RightFollow),
                objects(WinchFollow), objects(TowFollow), objects(RewindFollow)},
               screen_, {objects(GasCompanion), objects(BrakeCompanion)});
  layout_ = TouchLayoutData::load(engine());
  // With nothing changed, the scene's own anchors are left to do the placing.
  if (!layout_.isDefault()) set_.apply(layout_, screen_);
}

void TouchLayout::update() {
  if (layout_.isDefault()) return;
  mh::Vec2 s = engine().system<mh::Input>().screenSize();
  // Places again only when the screen size changes, since anchors and edge limits depend on the
  // parent's size.
  if (s == screen_) return;
  screen_ = s;
  set_.apply(layout_, screen_);
}

// ---- the editor ----

void TouchLayoutEditor::describe(mh::TypeBuilder<TouchLayoutEditor>& t) {
  describeControls(t);
  t.field("mirrorLabel", &TouchLayoutEditor::mirrorLabel).optional();
  t.field("sizeLabel", &TouchLayoutEditor::sizeLabel).optional();
  t.field("backdrop", &TouchLayoutEditor::backdrop).optional();
  t.field("sceneCamera", &TouchLayoutEditor::sceneCamera).optional();
  t.field("cover", &TouchLayoutEditor::cover).optional();
  t.field("selected", &TouchLayoutEditor::selected).optional();
  t.action("mirror", &TouchLayoutEditor::mirror);
  t.action("reset", &TouchLayoutEditor::reset);
  t.action("bigger", &TouchLayoutEditor::bigger);
  t.action("smaller", &TouchLayoutEditor::smaller);
}

mh::Vec2 TouchLayoutEditor::screen() const { return engine().system<mh::Input>().screenSize(); }

void TouchLayoutEditor::onEnable() {
  // Captured once: when the editor is enabled again, the controls may stand where a layout moved
  // them, and that must not become the default.
  if (!captured_) {
    set_.capture(controlsOf(*this), {}, screen());
    captured_ = true;
  }
  layout_ = TouchLayoutData::load(engine());
  grab_ = {};
  covered_.clear();
  for (const auto& h : cover)
    if (h && h->activeSelf()) {
      h->setActive(false);
      covered_.push_back(h.get());
    }
  if (backdrop) backdrop->setActive(true);
  cameraWasOn_ = sceneCamera && sceneCamera->enabled();
  if (cameraWasOn_) sceneCamera->setEnabled(false);
  show();
}

void TouchLayoutEditor::onDisable() {
  grab_ = {};
  for (const auto& h : cover)
    if (h && std::find(covered_.begin(), covered_.end(), h.get()) != covered_.end()) h->setActive(true);
  covered_.clear();
  if (backdrop) backdrop->setActive(false);
  if (sceneCamera && cameraWasOn_) sceneCamera->setEnabled(true);
  cameraWasOn_ = false;
}

bool TouchLayoutEditor::crowds(TouchControl c, mh::Vec2 s) const {
  mh::GameObject* me = set_.object(c);
  mh::UiRect a;
  if (!me || !mh::screenRect(*me, s, a)) return false;
  for (int i = 0; i < kTouchControls; ++i) {
    mh::GameObject* o = set_.object(controlAt(i));
    mh::UiRect b;
    if (!o || o == me || !o->activeInHierarchy() || !mh::screenRect(*o, s, b)) continue;
    // Overlap with a margin of kGap pixels on every side; exactly kGap apart is not crowded.
    if (a.x < b.x + b.w + kGap && b.x < a.x + a.w + kGap && a.y < b.y + b.h + kGap && b.y < a.y + a.h + kGap)
      return true;
  }
  return false;
}

bool TouchLayoutEditor::placeClear(TouchControl c, TouchPlacement p, mh::Vec2 s) {
  // Kept as an optional, so a control that had no entry goes back to having none and the layout
  // can count as default again. The slot is the counterpart's when mirrored, as in setShown().
  const std::optional<TouchPlacement> before = layout_.moved[static_cast<int>(layout_.mirror ? counterpart(c) : c)];
  setShown(c, p);
  // Pushed out of whatever it lands on, the shortest way, a few times over (out of one
  // control it may land on the next).
  for (int round = 0; round < 4 && crowds(c, s); ++round) {
    mh::GameObject* me = set_.object(c);
    mh::UiRect a;
    mh::screenRect(*me, s, a);
    mh::Vec2 push{0, 0};
    for (int i = 0; i < kTouchControls; ++i) {
      mh::GameObject* o = set_.object(controlAt(i));
      mh::UiRect b;
      if (!o || o == me || !o->activeInHierarchy() || !mh::screenRect(*o, s, b)) continue;
      // How far the control must shift each way to leave the other with the gap between. With a
      // gap of 10, one at x 100 and one at x 150, both 80 wide, left is 40 and right is 140, so dx
      // is -40.
      float left = (a.x + a.w + kGap) - b.x, right = (b.x + b.w + kGap) - a.x;
      float down = (a.y + a.h + kGap) - b.y, up = (b.y + b.h + kGap) - a.y;
      if (left <= 0 || right <= 0 || down <= 0 || up <= 0) continue;
      float dx = left < right ? -left : right, dy = down < up ? -down : up;
      // Each neighbour pushes along its shorter way out, and only the largest push on each axis is
      // kept, so two neighbours on one side do not add up.
      if (std::fabs(dx) < std::fabs(dy))
        push.x = std::fabs(dx) > std::fabs(push.x) ? dx : push.x;
      else
        push.y = std::fabs(dy) > std::fabs(push.y) ? dy : push.y;
    }
    mh::Vec2 centre = set_.centreOf(c, s) + push;
    // Placing it can push it back inside the screen's edge and onto a neighbour, so the loop and
    // the test after it check again.
    setShown(c, set_.placementAt(c, centre, set_.shown(c).scale, s));
  }
  if (!crowds(c, s)) return true;
  // Nowhere near fits: back where it was.
  int src = static_cast<int>(layout_.mirror ? counterpart(c) : c);
  layout_.moved[src] = before;
  if (layout_.isDefault())
    set_.restore();
  else
    set_.apply(layout_, s);
  return false;
}

void TouchLayoutEditor::show() {
  // Remembered so that update() can tell when the screen's size has changed since.
  shownOn_ = screen();
  if (layout_.isDefault())
    set_.restore();
  else
    set_.apply(layout_, screen());
  if (mirrorLabel) mirrorLabel->text = layout_.mirror ? "MIRROR: ON" : "MIRROR: OFF";
  // selected is a described field and can hold a number outside the controls, so it is limited
  // before it is used as an index.
  selected = std::clamp(selected, 0, kTouchControls - 1);
  if (sizeLabel) {
    std::string name = touchControlName(controlAt(selected));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::toupper(ch); });
    // Rounded, not cut: a scale of 1.149 reads 115%.
    int percent = static_cast<int>(std::lround(set_.shown(controlAt(selected)).scale * 100));
    sizeLabel->text = name + " " + std::to_string(percent) + "%";
  }
}

void TouchLayoutEditor::setShown(TouchControl c, const TouchPlacement& p) {
  // Takes a placement as it looks on screen and stores it unmirrored. Mirrored, Left shown at
  // anchor 1 with offset -120 is kept as Right at anchor 0 with offset 120, and apply() turns it
  // back.
  int src = static_cast<int>(layout_.mirror ? counterpart(c) : c);
  layout_.moved[src] = layout_.mirror ? mirrored(p) : p;
  set_.apply(layout_, screen());
}

void TouchLayoutEditor::drop() {
  // What is stored is where it shows: pushed inside the screen's edges.
  setShown(grab_.control, set_.shown(grab_.control));
  // During a drag only layout_ changes; the store is written when a finger lifts.
  layout_.save(engine());
  show();
}

// The first finger to land on a control holds it, a second one anywhere scales it, and further
// fingers are ignored. grab_ carries the gesture from frame to frame, with a negative finger
// meaning that nothing is held.
void TouchLayoutEditor::update() {
  auto& in = engine().system<mh::Input>();
  mh::Vec2 s = screen();
  if (!(s == shownOn_)) show();  // the screen turned: placed for its new shape
  for (const mh::Touch& t : in.touches()) {
    if (!mh::isFinite(t.position.x) || !mh::isFinite(t.position.y)) continue;
    bool ends = t.phase == mh::TouchPhase::Ended || t.phase == mh::TouchPhase::Canceled;
    if (t.phase == mh::TouchPhase::Began) {
      if (grab_.finger < 0) {
        // The topmost stand-in under the finger: the last drawn.
        for (int i = kTouchControls - 1; i >= 0; --i) {
          mh::GameObject* o = set_.object(controlAt(i));
          mh::UiRect r;
          if (!o || !o->activeInHierarchy() || !mh::screenRect(*o, s, r) || !r.contains(t.position)) continue;
          grab_ = {};
          grab_.finger = t.fingerId;
          grab_.control = controlAt(i);
          grab_.start = grab_.at = t.position;
          grab_.startCentre = set_.centreOf(grab_.control, s);
          grab_.startScale = set_.shown(grab_.control).scale;
          selected = i;
          // Refreshes the size label for the newly selected control.
          show();
          break;
        }
      } else if (t.fingerId != grab_.finger && grab_.pinchFinger < 0) {
        grab_.pinchFinger = t.fingerId;
        grab_.pinchAt = t.position;
        grab_.pinchStart = (t.position - grab_.at).length();
        // Read again here, because the control may have changed size since the drag began.
        grab_.startScale = set_.shown(grab_.control).scale;
      }
      continue;
    }
    if (grab_.finger < 0) continue;
    if (t.fingerId == grab_.finger)
      grab_.at = t.position;
    else if (t.fingerId == grab_.pinchFinger)
      grab_.pinchAt = t.position;
    else
      continue;
    float scale = set_.shown(grab_.control).scale;
    // Fingers that started 10 pixels apart or less do not scale, since dividing by so small a
    // distance would make the size jump. From 100 to 150 pixels apart, a scale of 1 becomes 1.5
    // before placementAt() limits it.
    if (grab_.pinchFinger >= 0 && grab_.pinchStart > 10)
      scale = grab_.startScale * (grab_.pinchAt - grab_.at).length() / grab_.pinchStart;
    // Measured from the start of the drag, not from the last frame, so a control held back by a
    // neighbour catches up with the finger once there is room.
    mh::Vec2 centre = grab_.startCentre + (grab_.at - grab_.start);
    // When the new size does not fit there, the move alone is tried. The refusal has already put
    // the control back, so shown() gives the size it had.
    if (!placeClear(grab_.control, set_.placementAt(grab_.control, centre, scale, s), s))
      placeClear(grab_.control, set_.placementAt(grab_.control, centre, set_.shown(grab_.control).scale, s), s);
    if (!ends) continue;
    if (t.fingerId == grab_.pinchFinger) {
      // The first finger drags on from where the control is now.
      grab_.pinchFinger = -1;
      grab_.start = grab_.at;
      grab_.startCentre = set_.centreOf(grab_.control, s);
      layout_.save(engine());
      show();
    } else {
      drop();
      // Cleared after drop(), which still needs grab_.control. A pinch finger left on the screen
      // holds nothing from here on and must touch again.
      grab_ = {};
    }
  }
}

void TouchLayoutEditor::resize(float factor) {
  // Limited here as well, since selected may have been set from outside after the last show().
  TouchControl c = controlAt(std::clamp(selected, 0, kTouchControls - 1));
  TouchPlacement p = set_.shown(c);
  p.scale = clampScale(p.scale * factor);
  placeClear(c, p, screen());  // a size that fits nowhere is refused
  layout_.save(engine());
  show();
}

void TouchLayoutEditor::bigger() { resize(kSizeStep); }
// The inverse factor, so one step up and one down cancel out unless a limit or a refusal came
// between.
void TouchLayoutEditor::smaller() { resize(1 / kSizeStep); }

void TouchLayoutEditor::mirror() {
  // Only the flag flips. The stored placements are unmirrored, so a second press brings the
  // earlier arrangement back.
  layout_.mirror = !layout_.mirror;
  layout_.save(engine());
  show();
}

void TouchLayoutEditor::reset() {
  // A fresh layout drops the mirror flag along with the moved places.
  layout_ = TouchLayoutData{};
  layout_.save(engine());
  show();
}

}  // namespace game
