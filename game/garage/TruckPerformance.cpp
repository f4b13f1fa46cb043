/*
 * Derives a truck's driving parameters from its stock tuning and the stored progress, changing the
 * tyre chains flag alone, and writes them into the vehicle controller when the truck wakes.
 */
#include "game/garage/TruckPerformance.h"

namespace game {

mh::VehicleTuning truckPerformance(int car, const Progress& progress, const mh::VehicleTuning& base) {
  mh::VehicleTuning t = base;
  // Owning chains is stored per truck, but equipping them is one setting shared by the trucks, so
  // both must be 1.
  t.tyreChains = progress.get(keys::CarChainedTyre(car)) == 1 && progress.get(keys::ChainedCarSelected) == 1;
  return t;
}

void TruckPerformance::describe(mh::TypeBuilder<TruckPerformance>& t) { t.field("car", &TruckPerformance::car); }

std::string TruckPerformance::validate() const {
  if (car < 0) return "car must be a car index (0 or more)";
  if (!gameObject().getComponent<mh::VehicleController>()) return "needs a VehicleController on the same object";
  return {};
}

void TruckPerformance::awake() {
  auto* vc = gameObject().getComponent<mh::VehicleController>();
  if (!vc) return;
  mh::VehicleTuning& tuning = *vc;
  tuning = truckPerformance(car, Progress(engine()), tuning);
}

}  // namespace game
