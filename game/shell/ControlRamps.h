// The per-frame ramps that animate the on-screen pedals and the driver's steering value, shared
// by the level's and the training ground's controllers. They move by a fixed step per frame, not
// per second. The training controller lets neither pedal (nor the steering) move while both of
// a pair are held; the level's takes the accelerator (or left) first.
#pragma once

#include <algorithm>
#include <cmath>

namespace game {

struct ControlRamps {
  static constexpr float kPedalStep = 0.25f;
  static constexpr float kSteerStep = 0.075f;
  static constexpr float kRestSnap = 1e-4f;

  // The accelerator and brake values, 0 released .. 1 fully pressed.
  static void pedals(bool accel, bool brake, bool bothHold, float& accelVal, float& brakeVal) {
    if (accel) {
      if (!(bothHold && brake) && accelVal < 1) accelVal += kPedalStep;
    } else if (brake) {
      if (brakeVal < 1) brakeVal += kPedalStep;
    } else {
      // The accelerator springs back twice as fast as the brake.
      if (accelVal > 0) {
        accelVal = std::max(0.0f, accelVal - kPedalStep);
        accelVal = std::max(0.0f, accelVal - kPedalStep);
      }
      if (brakeVal > 0) brakeVal = std::max(0.0f, brakeVal - kPedalStep);
    }
  }

  // The steering value, about -1 (full left) .. 1 (full right); both ends stop within one step
  // past +-1.
  static void steering(bool left, bool right, bool bothHold, float& value) {
    if (left) {
      if (!(bothHold && right) && value > -1) value -= kSteerStep;
    } else if (right) {
      if (value <= 1) value += kSteerStep;
    } else {
      if (value > 0)
        value = std::max(0.0f, value - kSteerStep);
      else
        value = std::min(0.0f, value + kSteerStep);
      // Float steps of 0.075 out and back leave a rounding residue of about 6e-8; at rest the
      // driver must read exactly 0.
      if (std::fabs(value) < kRestSnap) value = 0;
    }
  }
};

}  // namespace game
