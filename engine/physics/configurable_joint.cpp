/*
 * Ties a rigid body to another body, or to the world, through one Bullet six-axis spring
 * constraint that is made anew when its bodies change. Enabling registers the joint with the
 * physics world; beforeStep then compares the wanted bodies with those last built and calls build
 * if they differ, if dirty_ is set or if no constraint exists. Removal goes through drop, which
 * build, onDisable, bodyLeaving and the destructor share. builtOwn_ and builtConnected_ record the
 * bodies the live constraint refers to.
 */
#include "engine/physics/configurable_joint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include "engine/physics/physics_internal.h"

namespace mh {

namespace {

enum class Motion { Locked, Limited, Free, Bad };

// The match is exact, so "locked" in lower case gives Bad. setAxis has no branch for Bad and would
// treat it as Limited, so validate has to refuse it beforehand.
Motion motionOf(const std::string& s) {
  if (s == "Locked") return Motion::Locked;
  if (s == "Limited") return Motion::Limited;
  if (s == "Free") return Motion::Free;
  return Motion::Bad;
}

// Bullet: lower == upper locks an axis, lower > upper frees it.
void setAxis(btGeneric6DofSpring2Constraint& c, int axis, Motion m, float lo, float hi) {
  // A Limited axis with equal bounds also ends up locked: linearLimit 0 passes lo = hi = 0, the
  // same call as Locked.
  if (m == Motion::Locked)
    c.setLimit(axis, 0, 0);
  else if (m == Motion::Free)
    c.setLimit(axis, 1, -1);
  else
    c.setLimit(axis, lo, hi);
}

}  // namespace

// Defined here because the header only forward-declares the Bullet constraint, and the unique_ptr
// member needs the full type.
ConfigurableJoint::ConfigurableJoint() = default;

ConfigurableJoint::~ConfigurableJoint() { drop(); }

void ConfigurableJoint::describe(TypeBuilder<ConfigurableJoint>& t) {
  t.field("connectedBody", &ConfigurableJoint::connectedBody).optional();
  t.field("anchor", &ConfigurableJoint::anchor);
  t.field("xMotion", &ConfigurableJoint::xMotion);
  t.field("yMotion", &ConfigurableJoint::yMotion);
  t.field("zMotion", &ConfigurableJoint::zMotion);
  t.field("angularXMotion", &ConfigurableJoint::angularXMotion);
  t.field("angularYMotion", &ConfigurableJoint::angularYMotion);
  t.field("angularZMotion", &ConfigurableJoint::angularZMotion);
  t.field("linearLimit", &ConfigurableJoint::linearLimit);
  t.field("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit);
  t.field("highAngularXLimit", &ConfigurableJoint::highAngularXLimit);
  t.field("angularYLimit", &ConfigurableJoint::angularYLimit);
  t.field("angularZLimit", &ConfigurableJoint::angularZLimit);
  t.field("positionSpring", &ConfigurableJoint::positionSpring);
  t.field("positionDamper", &ConfigurableJoint::positionDamper);
  t.field("angularSpring", &ConfigurableJoint::angularSpring);
  t.field("angularDamper", &ConfigurableJoint::angularDamper);
  t.field("enableCollision", &ConfigurableJoint::enableCollision);
}

std::string ConfigurableJoint::validate() const {
  for (const std::string* m : {&xMotion, &yMotion, &zMotion, &angularXMotion, &angularYMotion, &angularZMotion})
    if (motionOf(*m) == Motion::Bad) return "motion \"" + *m + "\" must be Locked, Limited or Free";
  if (!gameObject().getComponent<Rigidbody>()) return "needs a Rigidbody on the same object";
  const struct {
    const char* name;
    float value, lo, hi;
  } ranges[] = {
      {"anchor.x", anchor.x, -1e4f, 1e4f},
      {"anchor.y", anchor.y, -1e4f, 1e4f},
      {"anchor.z", anchor.z, -1e4f, 1e4f},
      {"linearLimit", linearLimit, 0, 1e4f},
      {"lowAngularXLimit", lowAngularXLimit, -180, 180},
      {"highAngularXLimit", highAngularXLimit, -180, 180},
      {"angularYLimit", angularYLimit, 0, 180},
      {"angularZLimit", angularZLimit, 0, 180},
      {"positionSpring", positionSpring, 0, 1e9f},
      {"positionDamper", positionDamper, 0, 1e9f},
      {"angularSpring", angularSpring, 0, 1e9f},
      {"angularDamper", angularDamper, 0, 1e9f},
  };
  for (const auto& r : ranges)
    if (std::string why = rangeError(r.name, r.value, r.lo, r.hi); !why.empty()) return why;
  // Equal bounds pass and lock the axis. Reversed ones, such as low 30 and high -30, would reach
  // Bullet as lower > upper and free the axis instead of limiting it.
  if (lowAngularXLimit > highAngularXLimit) return "lowAngularXLimit must not be above highAngularXLimit";
  return {};
}

void ConfigurableJoint::setConnectedBody(Rigidbody* body) {
  connectedBody = body;
  dirty_ = true;
}

void ConfigurableJoint::onEnable() {
  engine().system<PhysicsWorld>().addParticipant(this);
  registered_ = true;
  dirty_ = true;
}

// drop must run while registered_ is still true, or it would destroy the constraint without taking
// it out of the Bullet world.
void ConfigurableJoint::onDisable() {
  drop();
  if (registered_) engine().system<PhysicsWorld>().removeParticipant(this);
  registered_ = false;
}

void ConfigurableJoint::drop() {
  if (!constraint_) return;
  // Bullet keeps a raw pointer to the constraint, so it has to leave the world before reset frees
  // it.
  if (registered_) engine().system<PhysicsWorld>().impl().dynamics->removeConstraint(constraint_.get());
  constraint_.reset();
  builtOwn_ = builtConnected_ = nullptr;
}

void ConfigurableJoint::bodyLeaving(Rigidbody& body) {
  // The constraint refers to both Bullet bodies, so it goes when either one leaves; dirty_ asks
  // for a new one at a later step.
  if (constraint_ && (&body == builtOwn_ || &body == builtConnected_)) {
    drop();
    dirty_ = true;
  }
}

void ConfigurableJoint::bodyDestroyed(Rigidbody& body) {
  if (connectedBody == &body) connectedBody = nullptr;
  if (builtConnected_ == &body) builtConnected_ = nullptr;
}

void ConfigurableJoint::beforeStep(float) {
  Rigidbody* own = gameObject().getComponent<Rigidbody>();
  // Comparing connectedBody with the built one catches direct writes to the field. Changed limits
  // or springs are not compared, so they wait for the next build.
  if (!dirty_ && constraint_ && own == builtOwn_ && connectedBody == builtConnected_) return;
  build();
}

void ConfigurableJoint::build() {
  drop();
  dirty_ = false;
  Rigidbody* own = gameObject().getComponent<Rigidbody>();
  if (!own || !own->inWorld() || !own->bulletBody()) {
    // Setting dirty_ again makes the next step retry until this body is in the world and has its
    // Bullet body.
    dirty_ = true;
    return;
  }
  if (connectedBody && (connectedBody == own || !connectedBody->inWorld() || !connectedBody->bulletBody())) {
    dirty_ = connectedBody != own;
    return;
  }
  btRigidBody* a = own->bulletBody();
  // The frames put the joint at the anchor, oriented like this body, so the present pose
  // of the two bodies is the rest pose.
  Vec3 com = own->state().com;
  // Bullet places a body's origin at its centre of mass, so the anchor is shifted by it: anchor
  // (0, 0, 2) with com (0, 0.5, 0) gives (0, -0.5, 2).
  btTransform frameA(btQuaternion::getIdentity(), toBt(anchor - com));
  btTransform worldFrame = a->getWorldTransform() * frameA;
  if (connectedBody) {
    btRigidBody* b = connectedBody->bulletBody();
    // Expressing the same world frame in b's axes makes both frames coincide now, so every axis
    // starts at offset zero.
    btTransform frameB = b->getWorldTransform().inverse() * worldFrame;
    constraint_ = std::make_unique<btGeneric6DofSpring2Constraint>(*a, *b, frameA, frameB);
  } else {
    constraint_ = std::make_unique<btGeneric6DofSpring2Constraint>(*a, frameA);
  }
  auto& c = *constraint_;
  setAxis(c, 0, motionOf(xMotion), -linearLimit, linearLimit);
  setAxis(c, 1, motionOf(yMotion), -linearLimit, linearLimit);
  setAxis(c, 2, motionOf(zMotion), -linearLimit, linearLimit);
  setAxis(c, 3, motionOf(angularXMotion), lowAngularXLimit * kDeg2Rad, highAngularXLimit * kDeg2Rad);
  setAxis(c, 4, motionOf(angularYMotion), -angularYLimit * kDeg2Rad, angularYLimit * kDeg2Rad);
  setAxis(c, 5, motionOf(angularZMotion), -angularZLimit * kDeg2Rad, angularZLimit * kDeg2Rad);
  for (int axis = 0; axis < 6; ++axis) {
    float k = axis < 3 ? positionSpring : angularSpring;
    float d = axis < 3 ? positionDamper : angularDamper;
    // Without a positive, finite stiffness the axis gets no spring, and its damper is not applied
    // either.
    if (k <= 0 || !isFinite(k)) continue;
    c.enableSpring(axis, true);
    c.setStiffness(axis, k);
    c.setDamping(axis, isFinite(d) ? d : 0);
    // Zero is the pose at build time, because the two frames coincided then.
    c.setEquilibriumPoint(axis, 0);
  }
  // Bullet's second argument disables collisions between the linked bodies, hence the negation.
  engine().system<PhysicsWorld>().impl().dynamics->addConstraint(constraint_.get(), !enableCollision);
  builtOwn_ = own;
  builtConnected_ = connectedBody.get();
}

}  // namespace mh
