// A joint between this object's rigid body and `connectedBody` (or the world when none).
// Each of the six axes (three linear along the body's local X, Y, Z, three angular about
// them) is "Locked", "Limited" or "Free"; limits and drives are data. The pose the two
// bodies have when the joint is (re)built is its rest pose, so connecting a car to a
// truck keeps the car where it is and drags it along from there.
//
// A Bullet constraint cannot change its bodies: setConnectedBody (or writing the field)
// builds a new constraint at the next physics step.
#pragma once

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"

class btGeneric6DofSpring2Constraint;

namespace mh {

class Rigidbody;

class ConfigurableJoint : public Component, public PhysicsParticipant {
 public:
  Handle<Rigidbody> connectedBody;  // optional; null ties the body to the world
  Vec3 anchor;                      // in this object's local axes
  std::string xMotion = "Locked", yMotion = "Locked", zMotion = "Locked";
  std::string angularXMotion = "Free", angularYMotion = "Free", angularZMotion = "Free";
  float linearLimit = 0;         // metres either way, for Limited linear axes
  float lowAngularXLimit = -45;  // degrees
  float highAngularXLimit = 45;
  float angularYLimit = 45;  // degrees either way
  float angularZLimit = 45;
  float positionSpring = 0;  // linear drive toward the rest pose (N/m), 0 = none
  float positionDamper = 0;
  float angularSpring = 0;  // angular drive toward the rest pose (N m/rad), 0 = none
  float angularDamper = 0;
  bool enableCollision = false;  // whether the two bodies still collide with each other

  ConfigurableJoint();
  ~ConfigurableJoint() override;
  static void describe(TypeBuilder<ConfigurableJoint>& t);
  std::string validate() const override;

  void setConnectedBody(Rigidbody* body);
  // The constraint in the world now (false while a body is missing or out of the world).
  bool active() const { return constraint_ != nullptr; }

  void onEnable() override;
  void onDisable() override;
  void beforeStep(float dt) override;
  void bodyLeaving(Rigidbody& body) override;
  void bodyDestroyed(Rigidbody& body) override;

 private:
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint_;
  Rigidbody* builtOwn_ = nullptr;
  Rigidbody* builtConnected_ = nullptr;
  bool dirty_ = true;
  bool registered_ = false;
  void drop();
  void build();
};

}  // namespace mh
