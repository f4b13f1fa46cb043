/*
 * Moves its object toward the target a step per frame and, on arrival, switches itself off and
 * tells the winch system the pull is done. The pedals are held for as long as the component is
 * enabled.
 */
#include "game/winch/MoveTowardsObject.h"

#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "game/winch/winchSystem.h"

namespace game {

void MoveTowardsObject::describe(mh::TypeBuilder<MoveTowardsObject>& t) {
  t.field("speed", &MoveTowardsObject::speed);
  t.field("target", &MoveTowardsObject::target).optional();
}

void MoveTowardsObject::onEnable() {
  if (auto* v = gameObject().getComponent<mh::VehicleController>()) v->addInputModifier(this, 10);
}

void MoveTowardsObject::onDisable() {
  if (mh::VehicleController* v = modifiedTruck()) v->removeInputModifier(this);
}

void MoveTowardsObject::modifyInputs(mh::VehicleInputs& inputs) {
  inputs.throttle = 0;
  inputs.brake = 0;
}

void MoveTowardsObject::update() {
  // Under a card that has taken the controls the pull waits where it is.
  if (!target || engine().system<mh::Input>().controlsTaken()) return;
  mh::Vec3 here = transform().position();
  mh::Vec3 goal = target->transform().position();
  if (mh::distance(here, goal) > kArrival) {
    // The step never overshoots the goal: at speed 10 and a 0.02 s frame it is 0.2 units.
    mh::Vec3 next = mh::moveTowards(here, goal, speed * engine().time().deltaTime());
    if (auto* body = gameObject().getComponent<mh::Rigidbody>(); body && body->inWorld())
      body->moveTo(next, body->rotation());
    else
      transform().setPosition(next);
    return;
  }
  // Switching off stops further updates, so one arrival reports one finished pull.
  setEnabled(false);
  if (winchSystem* w = winchSystem::find(engine())) w->pulldone();
}

}  // namespace game
