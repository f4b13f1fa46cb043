/*
 * Adds a truck's stored upgrades and chained tyre state to its vehicle tuning. The free function
 * works on a copy and touches no component; awake takes the controller's tuning as the stock base
 * and writes the result back over it. Running awake twice would therefore add the steps twice.
 */
#include "game/garage/TruckPerformance.h"

#include <algorithm>

#include "engine/physics/rigidbody.h"

namespace game {

mh::VehicleTuning truckPerformance(int car, const Progress& progress, const mh::VehicleTuning& base,
                                   const UpgradeSteps& steps) {
  mh::VehicleTuning t = base;
  int upgrades = std::clamp(progress.get(keys::CARUpgrade(car)), 0, kMaxUpgrades);
  t.engineForce += steps.engineForce * static_cast<float>(upgrades);
  t.topSpeedKmh += steps.topSpeedKmh * static_cast<float>(upgrades);
  // Both flags must be 1: this truck owns chains, and chains are switched on, a setting shared by
  // the trucks.
  t.tyreChains = progress.get(keys::CarChainedTyre(car)) == 1 && progress.get(keys::ChainedCarSelected) == 1;
  return t;
}

void TruckPerformance::describe(mh::TypeBuilder<TruckPerformance>& t) {
  t.field("car", &TruckPerformance::car);
  t.field("engineStep", &TruckPerformance::engineStep);
  t.field("speedStep", &TruckPerformance::speedStep);
}

std::string TruckPerformance::validate() const {
  if (car < 0) return "car must be a car index (0 or more)";
  // Written as negated ranges so that NaN, which fails each comparison, is rejected too.
  if (!(engineStep >= 0 && engineStep < 1e6f) || !(speedStep >= 0 && speedStep < 100))
    return "engineStep must be 0 to 1e6 N and speedStep 0 to 100 km/h";
  if (!gameObject().getComponent<mh::VehicleController>()) return "needs a VehicleController on the same object";
  return {};
}

void TruckPerformance::awake() {
  auto* vc = gameObject().getComponent<mh::VehicleController>();
  if (!vc) return;
  mh::VehicleTuning& tuning = *vc;
  tuning = truckPerformance(car, Progress(engine()), tuning, {engineStep, speedStep});
  // The controller gave the body its mass as it woke; a tuning that changes it says so again.
  if (mh::Rigidbody* rb = vc->body(); rb && rb->mass != tuning.mass) rb->setMass(tuning.mass);
}

}  // namespace game
