// A rigid body: makes its object (and the colliders on it and its children that have no
// nearer rigid body) move under forces and gravity. The body is in the physics world while
// the component is active and enabled; it comes back at its transform's pose, at rest.
//
// Settings are plain fields: a change made to a field directly is applied at the next
// physics step; the operations below apply at once. Moving the transform directly
// (transform().setPosition) teleports the body, keeping its velocity. Forces added in
// fixedUpdate act in that step; forces added elsewhere act in the next one.
//
// Non-finite numbers (NaN, infinity) for a force, position, mass or velocity are refused
// with one log line and never reach Bullet.
#pragma once

#include <memory>

#include "engine/core/engine.h"

class btRigidBody;
class btCompoundShape;

namespace mh {

class Collider;
class PhysicsWorld;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Component {
 public:
  float mass = 1;
  bool isKinematic = false;
  bool useGravity = true;
  float drag = 0;                // linear damping per second
  float angularDrag = 0.05f;     // angular damping per second
  bool freezeRotationX = false;  // world axes, as the solver sees them
  bool freezeRotationY = false;
  bool freezeRotationZ = false;
  Vec3 centerOfMass;  // in the object's local axes
  float friction = 0.6f;

  Rigidbody();
  ~Rigidbody() override;
  static void describe(TypeBuilder<Rigidbody>& t);
  std::string validate() const override;

  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  Vec3 angularVelocity() const;  // radians per second
  void setAngularVelocity(Vec3 w);
  void setMass(float m);
  void setKinematic(bool on);
  void setUseGravity(bool on);
  void setFreezeRotation(bool on);  // all three axes
  bool freezeRotation() const { return freezeRotationX && freezeRotationY && freezeRotationZ; }

  void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
  void addRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
  void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void addRelativeTorque(Vec3 localTorque, ForceMode mode = ForceMode::Force);
  // Teleports the body and its object, at rest (zero velocities, no pending forces).
  void moveTo(Vec3 position, Quat rotation);
  Vec3 position() const;
  Quat rotation() const;
  Vec3 worldCenterOfMass() const;
  bool inWorld() const;

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // ---- physics bookkeeping ----
  btRigidBody* bulletBody() const { return body_.get(); }
  struct State;
  State& state() { return *state_; }

 private:
  friend class PhysicsWorld;
  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btRigidBody> body_;
  std::unique_ptr<State> state_;
  bool ready() const;
  bool refuse(const char* what, Vec3 v) const;
};

}  // namespace mh
