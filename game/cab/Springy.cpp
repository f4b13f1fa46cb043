/*
 * Drives a detached rigid body with a spring and a damper. start caches the body and unparents it,
 * which fixedUpdate relies on; each step then sets its rotation, adds both forces and aims
 * GeoParent at it.
 */
#include "game/cab/Springy.h"

namespace game {

void Springy::describe(mh::TypeBuilder<Springy>& t) {
  t.field("springTarget", &Springy::springTarget);
  t.field("springObj", &Springy::springObj);
  t.field("drag", &Springy::drag);
  t.field("springForce", &Springy::springForce);
  t.field("GeoParent", &Springy::GeoParent);
  t.field("LocalDistance", &Springy::LocalDistance);
  t.field("LocalVelocity", &Springy::LocalVelocity);
}

std::string Springy::validate() const {
  if (springObj && !springObj->getComponent<mh::Rigidbody>()) return "springObj: the object has no Rigidbody";
  return {};
}

void Springy::start() {
  SpringRB = springObj->getComponent<mh::Rigidbody>();
  // Free in the world, so the spring alone decides where it goes.
  springObj->transform().setParent(nullptr, true);
}

void Springy::fixedUpdate() {
  mh::Transform& obj = SpringRB->transform();
  // Set before the forces, since addRelativeForce works in the body's own axes.
  obj.setRotation(transform().rotation());
  LocalDistance = springTarget->transform().inverseTransformDirection(springTarget->transform().position() -
                                                                      springObj->transform().position());
  // The pull grows with distance: at 80, an offset of 0.5 gives a force of 40.
  SpringRB->addRelativeForce(LocalDistance * springForce);
  LocalVelocity = springObj->transform().inverseTransformDirection(SpringRB->velocity());
  // Opposes the present velocity; without it the follower would keep swinging about the target.
  SpringRB->addRelativeForce(-LocalVelocity * drag);
  GeoParent->transform().lookAt(springObj->transform().position(), mh::Vec3::forward());
}

}  // namespace game
