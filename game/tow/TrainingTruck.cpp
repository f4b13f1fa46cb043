#include "game/tow/TrainingTruck.h"

#include <cmath>

#include "engine/physics/rigidbody.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/shell/progress.h"
#include "game/tow/ToeEnable.h"
#include "game/winch/Linerenderscript.h"
#include "game/winch/MoveTowardsObject.h"
#include "game/winch/winchSystem.h"

namespace game {

void TrainingTruck::describe(mh::TypeBuilder<TrainingTruck>& t) {
  t.field("trucks", &TrainingTruck::trucks);
  t.field("carnames", &TrainingTruck::carnames);
  t.field("cables", &TrainingTruck::cables);
  t.field("hitch", &TrainingTruck::hitch).optional();
  t.field("drivingUI", &TrainingTruck::drivingUI);
  t.field("driven", &TrainingTruck::driven);
}

std::string TrainingTruck::validate() const {
  if (trucks.empty()) return "trucks: at least one truck is needed";
  for (size_t k = 0; k < trucks.size(); ++k)
    if (!trucks[k] || !trucks[k]->getComponent<mh::VehicleController>())
      return "trucks[" + std::to_string(k) + "]: not a truck with a VehicleController";
  if (carnames.size() != trucks.size()) return "carnames: one name for each truck";
  for (size_t k = 0; k < cables.size(); ++k)
    if (!cables[k]) return "cables[" + std::to_string(k) + "] is not set";
  if (!drivingUI) return "drivingUI is not set";
  return {};
}

namespace {

bool owned(const Progress& p, int k) { return k == 0 || p.get(keys::Car(k)) == 1; }

}  // namespace

int TrainingTruck::chosen() const {
  Progress p(engine());
  int count = static_cast<int>(trucks.size());
  std::string name = p.get(keys::CarName);
  if (!name.empty())
    for (int k = 0; k < count; ++k)
      if (carnames[static_cast<size_t>(k)] == name && owned(p, k)) return k;
  int garage = p.get(keys::currentcarid);
  if (garage >= 0 && garage < count && owned(p, garage)) return garage;
  return 0;
}

void TrainingTruck::awake() {
  spawnY_.clear();
  for (const auto& t : trucks) {
    spawnY_.push_back(t->transform().position().y);
    t->setActive(false);
  }
  // The tuning screen shows a truck on its stand; nothing drives.
  if (Progress(engine()).get(keys::Tuning) == 1) return;
  drive(chosen());
}

void TrainingTruck::drive(int k) {
  if (k < 0 || k >= static_cast<int>(trucks.size()) || k == driven) return;
  mh::GameObject& next = *trucks[static_cast<size_t>(k)];
  if (driven >= 0) {
    mh::GameObject& old = *trucks[static_cast<size_t>(driven)];
    // A tow in progress is the old truck's: let the car go before that truck leaves.
    if (hitch && hitch->massTaken()) hitch->DestoryTow();
    if (auto* mover = old.getComponent<MoveTowardsObject>()) mover->setEnabled(false);
    // The new truck stands where the old one stood, its wheels as high off the ground as its
    // own sit in the scene, turned the way the old one faced.
    mh::Vec3 at = old.transform().position();
    at.y += spawnY_[static_cast<size_t>(k)] - spawnY_[static_cast<size_t>(driven)] + 0.2f;
    mh::Vec3 f = old.transform().forward();
    float yaw = std::atan2(f.x, f.z) * mh::kRad2Deg;
    old.setActive(false);
    next.transform().setPosition(at);
    next.transform().setRotation(mh::Quat::fromEuler({0, yaw, 0}));
  }
  next.setActive(true);
  if (auto* vc = next.getComponent<mh::VehicleController>()) vc->restoreWheels();
  driven = k;
  wheelLost_ = false;
  handOver(next);
}

void TrainingTruck::handOver(mh::GameObject& truck) {
  if (winchSystem* w = winchSystem::find(engine())) w->currentCar = &truck;
  mh::GameObject* winch = truck.transform().find("winch");
  for (const auto& c : cables) c->destination = winch ? winch : &truck;
}

void TrainingTruck::update() {
  if (driven < 0) return;
  int k = chosen();
  bool shown = drivingUI->activeInHierarchy();
  if (k != driven) {
    drive(k);
  } else if (wheelLost_ && shown && !drivingShown_) {
    // Back to driving after the lost-wheel screen with the same truck: whole again, upright
    // where it stands, a step back from what it hit.
    mh::GameObject& truck = *trucks[static_cast<size_t>(driven)];
    auto* vc = truck.getComponent<mh::VehicleController>();
    vc->restoreWheels();
    mh::Vec3 f = truck.transform().forward();
    float yaw = std::atan2(f.x, f.z) * mh::kRad2Deg;
    mh::Vec3 back = mh::Vec3{f.x, 0, f.z} * -kStepBack;
    mh::Vec3 at = truck.transform().position() + back + mh::Vec3{0, 0.4f, 0};
    if (mh::Rigidbody* body = vc->body()) body->moveTo(at, mh::Quat::fromEuler({0, yaw, 0}));
    wheelLost_ = false;
  }
  drivingShown_ = shown;
}

}  // namespace game
