// What the garage's progress does to a truck on the road: each of its upgrades (0 to 12)
// adds a fixed step of engine force and top speed from the truck's data, and chained tyres
// that the truck owns, while they are equipped, grip mud, snow and ice better (plain
// ground and rock grip them as any tyre). `TruckPerformance` sits on a truck next to its
// vehicle controller and applies this once, as the truck wakes: at the start of a level, or
// of the training scene's driving. The scene's tuning is the truck's stock form.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/shell/progress.h"

namespace game {

constexpr int kMaxUpgrades = 12;

struct UpgradeSteps {
  float engineForce = 0;  // N added by each upgrade
  float topSpeedKmh = 0;  // km/h added by each upgrade
};

// Truck `car` as the stored progress makes it, from its stock tuning. A stored upgrade
// count outside 0..12 counts as the nearest end.
mh::VehicleTuning truckPerformance(int car, const Progress& progress, const mh::VehicleTuning& base,
                                   const UpgradeSteps& steps);

class TruckPerformance : public mh::Component {
 public:
  int car = 0;           // the truck's car index
  float engineStep = 0;  // N per upgrade
  float speedStep = 0;   // km/h per upgrade

  static void describe(mh::TypeBuilder<TruckPerformance>& t);
  std::string validate() const override;
  void awake() override;
};

}  // namespace game
