// Where the engine note gets its rpm: the truck's vehicle controller.
#include "engine/audio/audio.h"
#include "engine/vehicle/vehicle_controller.h"

namespace mh {

void readVehicleState(EngineSound& sound) {
  const VehicleController* v = sound.gameObject().getComponentInParent<VehicleController>();
  if (!v) return;
  sound.rpm = v->rpm;
  sound.throttle = std::fabs(v->currentThrottle);
}

}  // namespace mh
