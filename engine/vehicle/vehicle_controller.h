// The truck's driving physics: a Bullet raycast vehicle on the truck's rigid body, with
// four or six wheels (objects named in `wheels`, whose transforms follow the simulation).
//
// Inputs. Each physics step, right before the world steps, the truck drives with
//   throttle  = the largest of: its gas pedal button, the "Vertical" axis above 0, the
//               script's throttle, and whatever a component wrote into throttleInput;
//   brake     = the same for the brake pedal, "Vertical" below 0 and the script's brake;
//   steer     = left / right buttons, the "Horizontal" axis and the script's steer, summed
//               and clamped to -1..1 (positive steers right);
//   handbrake = key "space", the script's handbrake, or a component's write.
// Reverse: there is no negative throttle. Holding the brake while the truck stands
// (or already rolls backwards) drives it backwards, as the phone game's pedals do; the
// throttle reads 0 meanwhile, so a winch that waits for the gas pedal does not take
// reversing for it.
// After every step the input fields hold the player's inputs (pedals, keys, script) again,
// so components read them in fixedUpdate and may write them for the coming step: the
// winch reads throttleInput and writes handbrakeInput = 1, which holds for that step.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"

class btRaycastVehicle;
class btVehicleRaycaster;

namespace mh {

class Button;
class Rigidbody;

// Per-truck tuning with defaults that drive like a loaded 4x4 over rough ground.
struct VehicleTuning {
  float mass = 2400;                   // kg, given to the rigid body at start
  Vec3 centerOfMass{0, -0.55f, 0.1f};  // local; low, so the truck does not roll over
  float engineForce = 16000;           // N at the wheels at the curve's peak, all driven wheels together
  std::vector<float> engineCurve{1.0f, 1.0f, 0.9f, 0.75f, 0.55f, 0.3f, 0.0f};  // over 0..top speed
  float topSpeedKmh = 55;
  float reverseSpeedKmh = 18;
  float brakeForce = 22000;            // N, all wheels together
  float handbrakeForce = 30000;        // N
  float suspensionStiffness = 35;      // per unit of chassis mass (Bullet's convention)
  float suspensionCompression = 4.5f;  // damping while compressing
  float suspensionRelaxation = 6.5f;   // damping while extending
  float suspensionRestLength = 0.45f;  // m
  float suspensionTravel = 0.3f;       // m either way
  float maxSuspensionForce = 0;        // N per wheel; 0 = three times its share of the truck's weight
  float wheelRadius = 0.5f;
  float wheelFriction = 1.6f;
  float rollInfluence = 0.25f;      // below 1 keeps side forces from tipping the truck
  float maxSteerAngle = 32;         // degrees
  float steerSpeed = 110;           // degrees per second the wheels turn
  float rollingResistance = 0.02f;  // times the truck's weight
  float airDrag = 2.0f;             // N per (m/s)^2
  bool allWheelDrive = true;        // else only the rear axle drives
  float idleRpm = 800;
  float maxRpm = 3200;
  int gears = 4;
};

class VehicleController : public Component, public VehicleTuning, public PhysicsParticipant {
 public:
  std::vector<GameObject*> wheels;  // 4 or 6; the front pair steers (largest local z)

  // Own on-screen controls (optional); their press / release call the operations below.
  Button* gasPedal = nullptr;
  Button* brakePedal = nullptr;
  Button* leftButton = nullptr;
  Button* rightButton = nullptr;

  // What the truck drives with this step; see the header comment.
  float throttleInput = 0;   // 0..1
  float brakeInput = 0;      // 0..1
  float steerInput = 0;      // -1..1
  float handbrakeInput = 0;  // 0..1 (1 = full)

  // Readable state, refreshed every physics step.
  float speed = 0;            // km/h along the truck's forward axis, negative backwards
  float rpm = 0;              // engine speed for the engine sound
  float currentThrottle = 0;  // drive applied last step: -1 (full reverse) .. 1
  int gear = 1;
  int wheelsOnGround = 0;

  VehicleController();
  ~VehicleController() override;
  static void describe(TypeBuilder<VehicleController>& t);
  std::string validate() const override;

  // Pedal and steering buttons (press / release).
  void GasDown() { gasHeld_ = true; }
  void GasUp() { gasHeld_ = false; }
  void BrakeDown() { brakeHeld_ = true; }
  void BrakeUp() { brakeHeld_ = false; }
  void LeftDown() { leftHeld_ = true; }
  void LeftUp() { leftHeld_ = false; }
  void RightDown() { rightHeld_ = true; }
  void RightUp() { rightHeld_ = false; }

  // The headless driver's inputs; each holds until set again. A negative value clears
  // that channel (throttle, brake, handbrake); steer is always summed in.
  void setScriptInput(const std::string& channel, float value);
  void clearScriptInput();

  float speedKmh() const { return speed; }
  bool reversing() const { return currentThrottle < 0; }
  Rigidbody* body() const { return body_; }
  // Where wheel i touches the ground (valid when it does).
  bool wheelContact(int i, Vec3& point, Vec3& normal) const;
  float suspensionLength(int i) const;

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  void frameBegin() override;
  void beforeStep(float dt) override;
  void afterStep(float dt) override;
  void bodyLeaving(Rigidbody& body) override;
  void bodyDestroyed(Rigidbody& body) override;

 private:
  struct Wheel {
    GameObject* object = nullptr;
    bool contact = false;  // from the last step's wheel ray (Bullet clears its own copy)
    Vec3 contactPoint, contactNormal;
    Vec3 restLocal;     // hub position in the truck's local axes at the scene pose
    Quat restRotation;  // local rotation at the scene pose
    bool front = false;
    bool driven = false;
  };
  Rigidbody* body_ = nullptr;
  std::vector<Wheel> wheelInfo_;
  std::unique_ptr<btVehicleRaycaster> raycaster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
  bool registered_ = false;
  bool gasHeld_ = false, brakeHeld_ = false, leftHeld_ = false, rightHeld_ = false;
  float scriptThrottle_ = -1, scriptBrake_ = -1, scriptSteer_ = 0, scriptHandbrake_ = -1;
  // The values put into the input fields after the last step, to tell a component's write.
  float shownThrottle_ = 0, shownBrake_ = 0, shownSteer_ = 0, shownHandbrake_ = 0;
  float steerAngle_ = 0;  // degrees, eased toward the input
  struct {
    float throttle = 0, brake = 0, steer = 0, handbrake = 0;
    bool valid = false;
  } stepSample_;  // this step's inputs, sampled in beforeStep
  void build();
  void drop();
  void sampleInputs(float& throttle, float& brake, float& steer, float& handbrake) const;
  void showInputs();
  float curveAt(float fraction) const;
  void applyResistance(float dt, float forwardSpeed);
  void holdOnSlope(float dt, float capacity);
};

void registerVehicleComponents(Registry& r);

}  // namespace mh
