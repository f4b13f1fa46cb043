/*
 * Compares the driven truck's velocity and position with those of the previous physics step to
 * detect a crash. fixedUpdate() first makes sure both samples belong to the same live body, then
 * rejects moves the speed cannot explain, and only then measures the level change in velocity.
 * wheelFacing() picks the wheel, and once it is detached the truck switcher and the training
 * controller are told.
 */
#include "game/tow/WheelLoss.h"

#include <cmath>
#include <cstdio>

#include "engine/physics/rigidbody.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/tow/InputManagerTraining.h"
#include "game/tow/TrainingTruck.h"
#include "game/winch/winchSystem.h"

namespace game {

void WheelLoss::describe(mh::TypeBuilder<WheelLoss>& t) {
  t.field("threshold", &WheelLoss::threshold);
  t.field("wheelMass", &WheelLoss::wheelMass);
}

int WheelLoss::wheelFacing(const std::vector<mh::Vec3>& hubs, mh::Vec3 from) {
  mh::Vec3 dir{from.x, 0, from.z};
  float len = (dir).length();
  if (hubs.empty() || !(len > 0)) return -1;
  dir = dir / len;
  int best = -1;
  float bestDot = -1e30f;
  for (size_t i = 0; i < hubs.size(); ++i) {
    mh::Vec3 h{hubs[i].x, 0, hubs[i].z};
    // Compares directions only, as a cosine. For a hit from (0, 0, 1), a hub at (1, 0, 2) scores
    // about 0.89 and one at (1, 0, -2) about -0.89, so the front one wins; on a tie the lower
    // index stays.
    float d = mh::dot(h, dir) / std::max(1e-6f, (h).length());
    if (d > bestDot) {
      bestDot = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

void WheelLoss::fixedUpdate() {
  winchSystem* w = winchSystem::find(engine());
  mh::VehicleController* truck = w && w->currentCar ? w->currentCar->getComponent<mh::VehicleController>() : nullptr;
  mh::Rigidbody* body = truck ? truck->body() : nullptr;
  // A changed, absent or inactive body makes the old sample meaningless, so the next valid step
  // only records and comparison resumes on the one after.
  if (body != body_.get() || !body || !body->inWorld() || !truck->isActiveAndEnabled()) {
    body_ = body;
    primed_ = false;
    return;
  }
  mh::Vec3 v = body->velocity(), p = body->position();
  bool wasPrimed = primed_;
  mh::Vec3 v0 = lastVelocity_, p0 = lastPosition_;
  lastVelocity_ = v;
  lastPosition_ = p;
  primed_ = true;
  if (!wasPrimed || truck->detachedWheels() > 0) return;
  // A body moved by hand (teleported, pulled at rest) jumps in speed without a hit.
  float dt = engine().time().fixedDeltaTime();
  mh::Vec3 expected = (v0 + v) * (0.5f * dt);
  // The allowance grows with the speed change: going from 10 m/s to 0 in a 0.02 s step expects 0.1
  // m of travel and accepts an error of up to 0.2 m.
  if (((p - p0) - expected).length() > 0.1f + 0.5f * (v - v0).length() * dt) return;
  mh::Vec3 dv = v - v0;
  // Vertical change is dropped so that a hard landing alone does not cost a wheel.
  dv.y = 0;
  float hit = (dv).length();
  if (!(hit > threshold)) return;
  // The hit came from where the truck was thrown away from.
  mh::Vec3 from = body->rotation().inverse() * (dv * -1.0f);
  std::vector<mh::Vec3> hubs;
  for (int i = 0; i < truck->wheelCount(); ++i) hubs.push_back(truck->wheelRestPosition(i));
  int i = wheelFacing(hubs, from);
  mh::GameObject* lost = i >= 0 ? truck->detachWheel(i, wheelMass) : nullptr;
  if (!lost) return;
  char speed[32];
  std::snprintf(speed, sizeof speed, "%.1f", hit);
  engine().log().info("WheelLoss: " + truck->gameObject().path() + " lost a wheel (" + lost->name + ") in a hit of " +
                      speed + " m/s");
  if (auto* trainingTruck = gameObject().getComponent<TrainingTruck>()) trainingTruck->wheelLost();
  if (InputManagerTraining* imt = InputManagerTraining::imt) {
    imt->youlost_txtenable();
    imt->youlostwheel();
  }
}

}  // namespace game
