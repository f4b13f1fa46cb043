#include "engine/ui/ui_system.h"

#include "engine/input/input.h"

namespace mh {

namespace {
// Held and not destroyed since (a destroyed control's handle reads absent once it is freed).
bool alive(const Handle<Component>& c) { return c && !c->destroyed(); }
}  // namespace

void dragTo(Component& control, const UiRect& rect, Vec2 point) {
  if (auto* s = dynamic_cast<Slider*>(&control)) {
    // At x 150 on a rectangle from 100 with width 200 the fraction is 0.25, which on a 0 to 8
    // slider gives 2.
    float f = rect.w > 0 ? clamp01((point.x - rect.x) / rect.w) : 0;
    s->setValue(s->minValue + f * (s->maxValue - s->minValue));
  } else if (auto* b = dynamic_cast<Scrollbar*>(&control)) {
    bool vertical = b->direction != "horizontal";
    float len = vertical ? rect.h : rect.w;
    float at = vertical ? point.y - rect.y : point.x - rect.x;
    float f = len > 0 ? clamp01(at / len) : 0;
    // A vertical bar's value 1 is its top, as a list scrolled to its start.
    b->value = f;
  }
}

void UiSystem::beginFrame() {
  Input* in = engine_.findSystem<Input>();
  if (!in) return;
  bool touching = in->touchCount() > 0;
  for (const Touch& t : in->touches()) {
    switch (t.phase) {
      case TouchPhase::Began:
        began(*in, t.fingerId, t.position);
        break;
      case TouchPhase::Moved:
        moved(t.fingerId, t.position);
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        // A touch can begin and end within one frame (a tap shorter than a frame).
        if (!holds_.count(t.fingerId)) began(*in, t.fingerId, t.position);
        ended(*in, t.fingerId, t.position, t.phase == TouchPhase::Canceled);
        break;
      case TouchPhase::Stationary:
        break;
    }
  }
  // The count is 0 or 1, so a larger map means a finger still holds something.
  if (touching || holds_.size() > holds_.count(kPointer)) return;
  Vec2 p = in->mousePosition();
  if (in->mouseButtonDown(0) && !holds_.count(kPointer)) began(*in, kPointer, p);
  if (in->mouseButton(0)) moved(kPointer, p);
  if (in->mouseButtonUp(0)) ended(*in, kPointer, p, false);
}

void UiSystem::began(Input& in, int finger, Vec2 pos) {
  auto ui = collectUi(engine_, in.screenSize());
  UiRect rect;
  if (Component* drag = dragControlAt(ui, pos, &rect)) {
    holds_[finger] = {drag, rect};
    dragTo(*drag, rect, pos);
    return;
  }
  if (Button* b = buttonAt(ui, pos)) {
    holds_[finger] = {b, {}};
    b->press();
    return;
  }
  // Remember the finger anyway: ending it later over a button is not a tap on it.
  holds_[finger] = {};
}

void UiSystem::moved(int finger, Vec2 pos) {
  auto it = holds_.find(finger);
  if (it == holds_.end() || !alive(it->second.control)) return;
  if (dynamic_cast<Button*>(it->second.control.get())) return;
  if (it->second.control->isActiveAndEnabled()) dragTo(*it->second.control, it->second.rect, pos);
}

void UiSystem::ended(Input& in, int finger, Vec2 pos, bool canceled) {
  auto it = holds_.find(finger);
  if (it == holds_.end()) return;
  Hold h = it->second;
  holds_.erase(it);
  if (!alive(h.control) || !h.control->isActiveAndEnabled()) return;
  auto* b = dynamic_cast<Button*>(h.control.get());
  if (!b) return;
  // Whether the finger is still over it is decided before the release handler can move
  // or hide anything.
  bool over = !canceled && buttonAt(collectUi(engine_, in.screenSize()), pos) == b;
  b->release();
  if (over && alive(h.control) && b->isActiveAndEnabled()) b->click();
}

void UiSystem::objectDestroyed(GameObject& obj) {
  for (auto it = holds_.begin(); it != holds_.end();) {
    if (alive(it->second.control) && &it->second.control->gameObject() == &obj)
      it = holds_.erase(it);
    else
      ++it;
  }
}

Button* UiSystem::heldBy(int fingerId) const {
  auto it = holds_.find(fingerId);
  if (it == holds_.end() || !alive(it->second.control)) return nullptr;
  return dynamic_cast<Button*>(it->second.control.get());
}

}  // namespace mh
