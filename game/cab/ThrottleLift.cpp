#include "game/cab/ThrottleLift.h"

#include "engine/ui/ui.h"
#include "engine/vehicle/vehicle_controller.h"

namespace game {

void ThrottleLift::describe(mh::TypeBuilder<ThrottleLift>& t) {
  t.field("highRevs", &ThrottleLift::highRevs);
  t.field("onLift", &ThrottleLift::onLift);
}

void ThrottleLift::fixedUpdate() {
  const mh::VehicleController* v = gameObject().getComponentInParent<mh::VehicleController>();
  if (!v) return;
  float throttle = v->lastInputs().throttle;
  // The revs of the step still on the throttle: once it is off, the engine falls at once.
  float high = v->idleRpm + (v->maxRpm - v->idleRpm) * highRevs;
  bool lifted = lastThrottle_ >= 0.5f && throttle < 0.2f && lastRpm_ >= high;
  lastThrottle_ = throttle;
  lastRpm_ = v->rpm;
  if (!lifted) return;
  for (const mh::PersistentCall& c : onLift) mh::runCall(engine(), c);
}

}  // namespace game
