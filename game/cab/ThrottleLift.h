// An event for the truck's sounds: it calls its list when the driver lets go of the throttle
// while the engine is at high revs (the moment a turbo's blow-off valve vents). Put it on the
// truck or under it; it reads the vehicle controller above it once per physics step.
#pragma once

#include "engine/core/engine.h"

namespace game {

class ThrottleLift : public mh::Component {
 public:
  float highRevs = 0.7f;  // share of the rpm range, idle to maximum, that counts as high
  mh::CallList onLift;

  static void describe(mh::TypeBuilder<ThrottleLift>& t);
  void fixedUpdate() override;

 private:
  float lastThrottle_ = 0;
  float lastRpm_ = 0;
};

}  // namespace game
