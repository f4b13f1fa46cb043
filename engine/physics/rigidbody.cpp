/*
 * Puts a component face on a Bullet body that the physics world builds and lists. The lifecycle
 * hooks tell the world when the body should come or go, and operations on the body pass through
 * ready(), which flushes the world first if the body is not up to date. Setters for settings write
 * the public field, then have the world apply it at once. Vectors are checked for finite numbers
 * before anything else happens, so a bad one changes neither the transform nor the body.
 */
#include "engine/physics/rigidbody.h"

#include "engine/physics/physics_internal.h"

namespace mh {

Rigidbody::Rigidbody() : state_(std::make_unique<State>()) {}

Rigidbody::~Rigidbody() {
  // The world let go of the body in onDisable / onDestroy; a body of an engine that is
  // going away may still be listed, so take it out here too.
  if (state_->world && state_->inWorld && body_) state_->world->impl().dynamics->removeRigidBody(body_.get());
}

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
  t.field("mass", &Rigidbody::mass);
  t.field("isKinematic", &Rigidbody::isKinematic);
  t.field("useGravity", &Rigidbody::useGravity);
  t.field("drag", &Rigidbody::drag);
  t.field("angularDrag", &Rigidbody::angularDrag);
  t.field("freezeRotationX", &Rigidbody::freezeRotationX);
  t.field("freezeRotationY", &Rigidbody::freezeRotationY);
  t.field("freezeRotationZ", &Rigidbody::freezeRotationZ);
  t.field("centerOfMass", &Rigidbody::centerOfMass);
  t.field("friction", &Rigidbody::friction);
}

// Returns the first problem found, or an empty string when the settings are usable. A mass of
// 0.0005 passes the positive test but falls below the 1e-3 floor in the table.
std::string Rigidbody::validate() const {
  if (!isFinite(mass) || mass <= 0) return "mass must be a positive number";
  if (!isFinite(drag) || drag < 0 || !isFinite(angularDrag) || angularDrag < 0) return "drag must not be negative";
  // Past these the body's inertia overflows or the solver blows it away.
  const struct {
    const char* name;
    float value, lo, hi;
  } ranges[] = {
      {"mass", mass, 1e-3f, 1e7f},
      {"drag", drag, 0, 1e4f},
      {"angularDrag", angularDrag, 0, 1e4f},
      {"friction", friction, 0, 100},
      {"centerOfMass.x", centerOfMass.x, -1e3f, 1e3f},
      {"centerOfMass.y", centerOfMass.y, -1e3f, 1e3f},
      {"centerOfMass.z", centerOfMass.z, -1e3f, 1e3f},
  };
  for (const auto& r : ranges)
    if (std::string why = rangeError(r.name, r.value, r.lo, r.hi); !why.empty()) return why;
  return {};
}

// Must run before the other hooks, which use the world pointer without a null check.
void Rigidbody::awake() { state_->world = &engine().system<PhysicsWorld>(); }
void Rigidbody::onEnable() { state_->world->impl().bodyEnabled(*this); }
void Rigidbody::onDisable() { state_->world->impl().bodyDisabled(*this); }
void Rigidbody::onDestroy() { state_->world->impl().bodyDestroyed(*this); }

// Const, yet it may flush the whole world to get the body built or brought up to date. True
// promises only that a body exists, not that it is in the world, so code that needs the latter
// checks inWorld as well.
bool Rigidbody::ready() const {
  if (!state_->world || !state_->wanted) return false;
  if (!body_ || state_->shapeDirty || !state_->inWorld) state_->world->flush();
  return body_ != nullptr;
}

bool Rigidbody::inWorld() const { return state_->inWorld; }

// True means rejected, the reverse of finiteOrRefuse. Callers test it ahead of ready(), so a bad
// value is reported even when there is no body.
bool Rigidbody::refuse(const char* what, Vec3 v) const { return !finiteOrRefuse(engine(), gameObject(), what, v); }

Vec3 Rigidbody::velocity() const { return ready() ? fromBt(body_->getLinearVelocity()) : Vec3{}; }

void Rigidbody::setVelocity(Vec3 v) {
  if (refuse("velocity", v) || !ready() || isKinematic) return;
  body_->setLinearVelocity(toBt(v));
  // Bullet does not integrate a sleeping body, so without waking it the new velocity would have no
  // effect.
  body_->activate(true);
}

Vec3 Rigidbody::angularVelocity() const { return ready() ? fromBt(body_->getAngularVelocity()) : Vec3{}; }

void Rigidbody::setAngularVelocity(Vec3 w) {
  if (refuse("angular velocity", w) || !ready() || isKinematic) return;
  // Bullet does not apply the angular factor here itself. With a factor of (0, 1, 0), a request
  // for (1, 2, 3) becomes (0, 2, 0).
  body_->setAngularVelocity(toBt(w) * body_->getAngularFactor());
  body_->activate(true);
}

void Rigidbody::setMass(float m) {
  if (!finiteOrRefuse(engine(), gameObject(), "mass", m)) return;
  if (m <= 0) {
    engine().log().error("physics: refused mass " + std::to_string(m) + " on " + gameObject().path());
    return;
  }
  mass = m;
  // Without a ready body only the immediate update is skipped; the field keeps the new value.
  if (ready()) state_->world->impl().applySettings(*this, false);
}

void Rigidbody::setKinematic(bool on) {
  isKinematic = on;
  if (ready()) state_->world->impl().applySettings(*this, false);
}

void Rigidbody::setUseGravity(bool on) {
  useGravity = on;
  if (ready()) state_->world->impl().applySettings(*this, false);
}

void Rigidbody::setFreezeRotation(bool on) {
  freezeRotationX = freezeRotationY = freezeRotationZ = on;
  if (ready()) state_->world->impl().applySettings(*this, false);
}

namespace {
// Bullet divides by mass, so the mass-independent modes multiply by it first. A VelocityChange of
// 3 on a mass of 2 becomes an impulse of 6, which changes the velocity by 3.
btVector3 scaled(Vec3 f, ForceMode mode, float mass) {
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) return toBt(f * mass);
  return toBt(f);
}
bool isImpulse(ForceMode mode) { return mode == ForceMode::Impulse || mode == ForceMode::VelocityChange; }
}  // namespace

void Rigidbody::addForce(Vec3 f, ForceMode mode) {
  if (refuse("force", f) || !ready() || isKinematic) return;
  btVector3 v = scaled(f, mode, mass);
  // An impulse changes the velocity immediately, while a force accumulates until the step
  // integrates it.
  if (isImpulse(mode))
    body_->applyCentralImpulse(v);
  else
    body_->applyCentralForce(v);
  body_->activate(true);
}

void Rigidbody::addForceAtPosition(Vec3 f, Vec3 worldPoint, ForceMode mode) {
  if (refuse("force", f) || refuse("force position", worldPoint) || !ready() || isKinematic) return;
  // Bullet wants the offset from the centre of mass, not a world point.
  btVector3 rel = toBt(worldPoint) - body_->getCenterOfMassPosition();
  btVector3 v = scaled(f, mode, mass);
  if (isImpulse(mode))
    body_->applyImpulse(v, rel);
  else
    body_->applyForce(v, rel);
  body_->activate(true);
}

void Rigidbody::addRelativeForce(Vec3 f, ForceMode mode) {
  if (refuse("force", f) || !ready()) return;
  // Turns the local vector into world axes; addForce then handles the mode and ignores kinematic
  // bodies.
  addForce(rotation() * f, mode);
}

void Rigidbody::addTorque(Vec3 t, ForceMode mode) {
  if (refuse("torque", t) || !ready() || isKinematic) return;
  btVector3 v = toBt(t);
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
    // Scale by the inertia so the change is the same for any body.
    btVector3 inv = body_->getInvInertiaDiagLocal();
    // Vector times matrix multiplies by the transpose, which takes the world torque into the
    // body's axes, where the inertia is diagonal.
    btVector3 local = v * body_->getWorldTransform().getBasis();
    // An inverse inertia of 0 means the axis cannot turn, so it gets no torque instead of a
    // division by zero. With an inverse of 0.5, a request of 3 becomes 6, which Bullet scales back
    // to 3.
    for (int i = 0; i < 3; ++i) local[i] = inv[i] > 0 ? local[i] / inv[i] : 0;
    v = body_->getWorldTransform().getBasis() * local;
  }
  if (isImpulse(mode))
    body_->applyTorqueImpulse(v);
  else
    body_->applyTorque(v);
  body_->activate(true);
}

void Rigidbody::addRelativeTorque(Vec3 t, ForceMode mode) {
  if (refuse("torque", t) || !ready()) return;
  addTorque(rotation() * t, mode);
}

void Rigidbody::moveTo(Vec3 p, Quat q) {
  if (refuse("position", p) || !q.finite()) {
    if (!q.finite()) engine().log().error("physics: refused a non-finite rotation on " + gameObject().path());
    return;
  }
  // The transform is written before ready(), so the object moves even when it has no body.
  transform().setPosition(p);
  transform().setRotation(q);
  if (!ready()) return;
  auto& st = *state_;
  // Bullet places a body by its centre of mass, not the object's origin. With no rotation, p = (0,
  // 2, 0) and com = (0, -0.5, 0) put the body at (0, 1.5, 0).
  btTransform bt = toBt(p + q.normalized() * st.com, q.normalized());
  body_->setWorldTransform(bt);
  body_->setInterpolationWorldTransform(bt);
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  body_->setInterpolationLinearVelocity(btVector3(0, 0, 0));
  body_->setInterpolationAngularVelocity(btVector3(0, 0, 0));
  body_->clearForces();
  // Taken after both transform writes, so the next flush does not mistake this move for one made
  // by a script.
  st.syncedVersion = transform().version();
  // Refreshes the broadphase box now, so a ray cast before the next step finds the body at its new
  // place.
  if (st.inWorld) st.world->impl().dynamics->updateSingleAabb(body_.get());
}

// The transform is the truth between steps: the physics writes it after every step, and a
// script that moved it has the body follow at the next flush.
Vec3 Rigidbody::position() const { return transform().position(); }
Quat Rigidbody::rotation() const { return transform().rotation(); }

Vec3 Rigidbody::worldCenterOfMass() const {
  // With no body to ask, the answer comes from the field and the transform.
  if (!ready()) return transform().transformPoint(centerOfMass);
  return fromBt(body_->getCenterOfMassPosition());
}

}  // namespace mh
