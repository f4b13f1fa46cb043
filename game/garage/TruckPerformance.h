// What the garage's progress does to a truck on the road: chained tyres that the truck owns,
// while they are equipped, grip mud, snow and ice better (plain ground and rock grip them as
// any tyre). Upgrades and the statistics bars are only shown in the garage and change nothing
// here. `TruckPerformance` sits on a truck next to its vehicle controller and applies this
// once, as the truck wakes: at the start of a level, or of the training scene's driving. The
// scene's tuning is the truck's stock form.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/shell/progress.h"

namespace game {

// Truck `car` as the stored progress makes it, from its stock tuning.
mh::VehicleTuning truckPerformance(int car, const Progress& progress, const mh::VehicleTuning& base);

class TruckPerformance : public mh::Component {
 public:
  int car = 0;  // the truck's car index

  static void describe(mh::TypeBuilder<TruckPerformance>& t);
  std::string validate() const override;
  void awake() override;
};

}  // namespace game
