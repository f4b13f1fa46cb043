/*
 * Buffers incoming input and replays it into one steady snapshot per frame. The queue functions
 * only append to queue_; beginFrame drops the last frame's edges, swaps the queue out and applies
 * it in arrival order to the held sets and the one-frame down and up sets. The axis, button and
 * key queries then read those sets without changing them. setAxis bypasses the queue, so its value
 * shows at once.
 */
#include "engine/input/input.h"

namespace mh {

void Input::queueTouch(int fingerId, TouchPhase phase, Vec2 pos) {
  Event e;
  e.kind = Event::TouchEv;
  e.id = fingerId;
  e.phase = phase;
  e.pos = pos;
  queue_.push_back(e);
}

void Input::queuePointer(int button, bool down, Vec2 pos) {
  Event e;
  // Press or release is carried by the kind alone; e.down stays false for pointer events, so an
  // observer has to look at kind.
  e.kind = down ? Event::PointerDown : Event::PointerUp;
  e.id = button;
  e.pos = pos;
  queue_.push_back(e);
}

void Input::queuePointerMove(Vec2 pos) {
  Event e;
  e.kind = Event::PointerMove;
  e.pos = pos;
  queue_.push_back(e);
}

void Input::queueKey(const std::string& name, bool down) {
  Event e;
  e.kind = Event::KeyEv;
  e.name = name;
  e.down = down;
  queue_.push_back(e);
}

void Input::queueButton(const std::string& name, bool down) {
  Event e;
  e.kind = Event::ButtonEv;
  e.name = name;
  e.down = down;
  queue_.push_back(e);
}

void Input::setAxis(const std::string& name, float value) { axes_[name] = value; }

// Several deltas for one axis in a frame add up: 0.5 and then 0.25 read as 0.75.
void Input::queueAxisDelta(const std::string& name, float delta) {
  Event e;
  e.kind = Event::AxisDelta;
  e.name = name;
  e.value = delta;
  queue_.push_back(e);
}

// Meant to run once per frame: a second call would wipe the edges before components had read them.
void Input::beginFrame() {
  // Last frame's ended touches go; the rest become stationary until they move.
  std::vector<Touch> kept;
  for (auto& t : touches_) {
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
    kept.push_back(t);
  }
  touches_.swap(kept);
  // Only the edges are cleared. held_, keys_ and buttons_ last until a release event arrives.
  down_.clear();
  up_.clear();
  keysDown_.clear();
  keysUp_.clear();
  buttonsDown_.clear();
  buttonsUp_.clear();
  frameAxes_.clear();

  std::vector<Event> events;
  // Emptying queue_ first means that anything queued from inside the observer waits for the next
  // frame and does not disturb the loop below.
  events.swap(queue_);
  if (observer_) observer_(events);
  for (const auto& e : events) {
    switch (e.kind) {
      case Event::TouchEv: {
        Touch* t = nullptr;
        for (auto& x : touches_)
          if (x.fingerId == e.id) t = &x;
        // A Began for a finger already listed restarts its entry, which keeps ids unique and
        // avoids a delta from the old position.
        if (e.phase == TouchPhase::Began || !t) {
          if (!t) {
            touches_.push_back({});
            t = &touches_.back();
          }
          t->fingerId = e.id;
          t->deltaPosition = {};
          t->position = e.pos;
          // A finger first seen through Moved is reported as Began, so components still get a
          // start. An Ended or Canceled for an unknown finger keeps its phase and is listed for
          // this one frame.
          t->phase = e.phase == TouchPhase::Began || e.phase == TouchPhase::Moved ? TouchPhase::Began : e.phase;
        } else {
          // Moves add up within a frame: x going 10, 14, 20 gives 4 + 6 = 10.
          t->deltaPosition = t->deltaPosition + (e.pos - t->position);
          t->position = e.pos;
          // A touch that began this frame keeps Began even if it also moved.
          if (t->phase != TouchPhase::Began || e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled)
            t->phase = e.phase;
        }
        break;
      }
      case Event::PointerDown:
        pointer_ = e.pos;
        // Only a change counts as an edge, so a repeated down while held adds nothing. A press and
        // release queued in the same frame end up in both down_ and up_ but not in held_.
        if (!held_.count(e.id)) down_.insert(e.id);
        held_.insert(e.id);
        break;
      case Event::PointerUp:
        pointer_ = e.pos;
        if (held_.count(e.id)) up_.insert(e.id);
        held_.erase(e.id);
        break;
      case Event::PointerMove:
        pointer_ = e.pos;
        break;
      case Event::KeyEv:
        if (e.down) {
          if (!keys_.count(e.name)) keysDown_.insert(e.name);
          keys_.insert(e.name);
        } else {
          if (keys_.count(e.name)) keysUp_.insert(e.name);
          keys_.erase(e.name);
        }
        break;
      case Event::ButtonEv:
        if (e.down) {
          if (!buttons_.count(e.name)) buttonsDown_.insert(e.name);
          buttons_.insert(e.name);
        } else {
          if (buttons_.count(e.name)) buttonsUp_.insert(e.name);
          buttons_.erase(e.name);
        }
        break;
      case Event::AxisDelta:
        frameAxes_[e.name] += e.value;
        break;
    }
  }
}

// Sums the held value, this frame's deltas and, for the two movement axes, the keys. A stick at
// 0.6 plus "w" makes 1.6, clamped to 1; opposite keys cancel out. Other axes are not clamped, and
// an unknown name reads 0.
float Input::axis(const std::string& name) const {
  float v = 0;
  if (auto it = axes_.find(name); it != axes_.end()) v += it->second;
  if (auto it = frameAxes_.find(name); it != frameAxes_.end()) v += it->second;
  // Keyboard driving feeds the two movement axes.
  if (name == "Vertical") {
    if (key("up") || key("w")) v += 1;
    if (key("down") || key("s")) v -= 1;
  } else if (name == "Horizontal") {
    if (key("right") || key("d")) v += 1;
    if (key("left") || key("a")) v -= 1;
  }
  if (name == "Vertical" || name == "Horizontal") v = clamp(v, -1, 1);
  return v;
}

bool Input::button(const std::string& name) const {
  if (buttons_.count(name)) return true;
  if (name == "Fire1") return held_.count(0) > 0;
  if (name == "Fire2") return held_.count(1) > 0 || keys_.count(kFire2Key) > 0;
  if (name == "Jump") return keys_.count("space") > 0;
  return false;
}

// Edges are kept per source, not per name: pressing "q" while pointer button 1 is held reports
// "Fire2" down again.
bool Input::buttonDown(const std::string& name) const {
  if (buttonsDown_.count(name)) return true;
  if (name == "Fire1") return down_.count(0) > 0;
  if (name == "Fire2") return down_.count(1) > 0 || keysDown_.count(kFire2Key) > 0;
  if (name == "Jump") return keysDown_.count("space") > 0;
  return false;
}

bool Input::buttonUp(const std::string& name) const {
  if (buttonsUp_.count(name)) return true;
  if (name == "Fire1") return up_.count(0) > 0;
  if (name == "Fire2") return up_.count(1) > 0 || keysUp_.count(kFire2Key) > 0;
  if (name == "Jump") return keysUp_.count("space") > 0;
  return false;
}

bool Input::key(const std::string& name) const { return keys_.count(name) > 0; }
bool Input::keyDown(const std::string& name) const { return keysDown_.count(name) > 0; }
bool Input::keyUp(const std::string& name) const { return keysUp_.count(name) > 0; }

}  // namespace mh
