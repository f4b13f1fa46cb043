/*
 * Keeps per-controller state and feeds Input with the combined result. An event first updates one
 * pad's entry in the map; the publish helpers then recompute totals over every pad, so no
 * controller's state overwrites another's. Axes are set as held values, while B and Y are queued
 * only when their combined state flips. PadPause is separate and works only on the time scale.
 */
#include "engine/input/gamepad.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"

namespace mh {

namespace {
constexpr const char* kHandbrakeKey = "space";
}  // namespace

// Rescales what lies past the dead zone so output starts at 0 without a jump: raw 20000 with dead
// zone 8000 gives 12000 / 24767, about 0.48. The cap matters for -32768, whose magnitude would
// otherwise pass 1.
float Gamepads::scaled(int raw, int deadZone) {
  const int mag = std::abs(raw);
  if (mag <= deadZone) return 0;
  const float v = std::min(1.0f, static_cast<float>(mag - deadZone) / static_cast<float>(32767 - deadZone));
  return raw < 0 ? -v : v;
}

bool Gamepads::anyHolds(PadButton b) const {
  for (const auto& [id, p] : pads_)
    if (p.held.count(b)) return true;
  return false;
}

// Clamps only after summing, so opposite inputs cancel: 0.6 of stick plus d-pad right is 1.6,
// published as 1.
void Gamepads::publishAxes(Input& in) {
  float steer = 0, drive = 0;
  for (const auto& [id, p] : pads_) {
    float s = p.steer;
    if (p.held.count(PadButton::DpadLeft)) s -= 1;
    if (p.held.count(PadButton::DpadRight)) s += 1;
    steer += s;
    drive += p.throttle - p.brake;
  }
  in.setAxis("Horizontal", std::clamp(steer, -1.0f, 1.0f));
  in.setAxis("Vertical", std::clamp(drive, -1.0f, 1.0f));
}

// The was-values must be taken before the pads change. A second pad pressing B while the first
// holds it queues nothing.
void Gamepads::publishButtons(Input& in, bool wasFire2, bool wasHandbrake) {
  const bool fire2 = anyHolds(PadButton::B), handbrake = anyHolds(PadButton::Y);
  if (fire2 != wasFire2) in.queueButton("Fire2", fire2);
  if (handbrake != wasHandbrake) in.queueKey(kHandbrakeKey, handbrake);
}

void Gamepads::axisMoved(int pad, PadAxis axis, int raw, Input& in) {
  if (!enabled_) return;
  Pad& p = pads_[pad];
  switch (axis) {
    case PadAxis::LeftX:
      p.steer = scaled(raw, kStickDeadZone);
      break;
    case PadAxis::TriggerRight:
      p.throttle = std::max(0.0f, scaled(raw, kTriggerDeadZone));
      break;
    case PadAxis::TriggerLeft:
      p.brake = std::max(0.0f, scaled(raw, kTriggerDeadZone));
      break;
    default:
      // Returning here skips publishing, so an unused stick can't overwrite axes set elsewhere.
      return;  // the other stick is not used for driving
  }
  publishAxes(in);
}

PadAction Gamepads::buttonChanged(int pad, PadButton button, bool down, Input& in) {
  if (!enabled_) return PadAction::None;
  const bool wasFire2 = anyHolds(PadButton::B), wasHandbrake = anyHolds(PadButton::Y);
  Pad& p = pads_[pad];
  // SDL may repeat a state (a controller re-sent on wake-up): only a change is a press.
  const bool changed = down ? p.held.insert(button).second : p.held.erase(button) > 0;
  if (!changed) return PadAction::None;
  publishButtons(in, wasFire2, wasHandbrake);
  if (button == PadButton::DpadLeft || button == PadButton::DpadRight) publishAxes(in);
  if (!down) return PadAction::None;
  switch (button) {
    case PadButton::A:
      return PadAction::Winch;
    case PadButton::X:
      return PadAction::Tow;
    case PadButton::Start:
      return PadAction::Pause;
    default:
      return PadAction::None;
  }
}

void Gamepads::removed(int pad, Input& in) {
  const auto it = pads_.find(pad);
  if (it == pads_.end()) return;
  const bool wasFire2 = anyHolds(PadButton::B), wasHandbrake = anyHolds(PadButton::Y);
  pads_.erase(it);
  publishButtons(in, wasFire2, wasHandbrake);
  publishAxes(in);
}

void Gamepads::setEnabled(bool on, Input& in) {
  if (on == enabled_) return;
  enabled_ = on;
  // With no pads there is nothing to release, and publishing would zero axes others hold.
  if (on || pads_.empty()) return;
  const bool wasFire2 = anyHolds(PadButton::B), wasHandbrake = anyHolds(PadButton::Y);
  // Entries are cleared but kept, so connected() still counts them.
  for (auto& [id, p] : pads_) p = Pad{};
  publishButtons(in, wasFire2, wasHandbrake);
  publishAxes(in);
}

void PadPause::toggle(Time& time) {
  // Something else let time run again (a new scene starts at 1): this press pauses anew.
  if (paused_ && time.timeScale() != 0) paused_ = false;
  if (!paused_) {
    // A scale of 0.5 is saved here and put back by the next press.
    saved_ = time.timeScale();
    time.setTimeScale(0);
    paused_ = true;
    return;
  }
  if (time.timeScale() == 0) time.setTimeScale(saved_);
  paused_ = false;
}

}  // namespace mh
