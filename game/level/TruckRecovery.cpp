#include "game/level/TruckRecovery.h"

#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/ui.h"
#include "game/level/InputManager_.h"

namespace game {

TruckRecovery* TruckRecovery::tr = nullptr;

void TruckRecovery::describe(mh::TypeBuilder<TruckRecovery>& t) {
  t.staticInstance("tr", &TruckRecovery::tr);
  t.action("Continue", &TruckRecovery::Continue);
}

void TruckRecovery::awake() { tr = this; }

void TruckRecovery::start() {
  // The truck the level controller switched on starts on the start line: that pose is
  // where a truck that fails before the first checkpoint comes back to.
  if (InputManager_* im = InputManager_::im)
    for (const auto& car : im->AllCars)
      if (car && car->activeInHierarchy()) {
        follow(*car);
        break;
      }
}

void TruckRecovery::onDestroy() {
  if (tr == this) tr = nullptr;
}

void TruckRecovery::follow(mh::GameObject& truckObj) {
  mh::Rigidbody* body = truckObj.getComponentInParent<mh::Rigidbody>();
  if (!body || body == truck()) return;
  // Another truck (or the first one seen): its own pose now is where its route begins.
  truck_ = body;
  haveStart_ = true;
  startPos_ = body->transform().position();
  startRot_ = body->transform().rotation();
  haveCheckpoint_ = false;
}

mh::Rigidbody* TruckRecovery::truck() {
  if (truck_ && truck_->destroyed()) truck_ = nullptr;
  return truck_.get();
}

void TruckRecovery::passed(mh::GameObject& checkpoint, mh::GameObject& truckObj) {
  follow(truckObj);
  if (pending_) return;  // a checkpoint touched while falling past it does not count
  haveCheckpoint_ = true;
  checkPos_ = checkpoint.transform().position();
  checkRot_ = checkpoint.transform().rotation();
}

void TruckRecovery::caught(mh::GameObject& truckObj) {
  follow(truckObj);
  pending_ = truck() != nullptr;
}

void TruckRecovery::Continue() {
  if (!pending_) return;
  pending_ = false;
  mh::Rigidbody* body = truck();
  if (!body) return;
  mh::Vec3 pos = haveCheckpoint_ ? checkPos_ : startPos_;
  mh::Quat rot = haveCheckpoint_ ? checkRot_ : startRot_;
  body->moveTo(pos + mh::Vec3{0, haveCheckpoint_ ? kDropHeight : 0.0f, 0}, rot);
  engine().log().info("Truck back at the last checkpoint");
}

void RouteCheckpoint::describe(mh::TypeBuilder<RouteCheckpoint>& t) {
  t.field("onPass", &RouteCheckpoint::onPass);
  t.field("passedOnce", &RouteCheckpoint::passedOnce);
}

void RouteCheckpoint::onTriggerEnter(mh::Collider& other) {
  if (other.gameObject().tag != "Player") return;
  if (TruckRecovery::tr) TruckRecovery::tr->passed(gameObject(), other.gameObject());
  // Once: a truck rocking on the line, or its second collider, passes it again.
  if (passedOnce) return;
  passedOnce = true;
  for (const mh::PersistentCall& c : onPass) mh::runCall(engine(), c);
}

}  // namespace game
