// The truck's driving physics: a Bullet raycast vehicle on the truck's rigid body, with
// four or six wheels (objects named in `wheels`, whose transforms follow the simulation).
//
// Inputs. A truck drives each physics step with one VehicleInputs, built once per step in
// this order, each layer working on what the ones before it left:
//   1. Player controls, sampled when the step begins (before its fixedUpdate calls): the
//      pedal and steering buttons, the "Vertical" axis (above 0 throttle, below 0 brake),
//      the "Horizontal" axis, key "space" for the handbrake. Pedals take the largest of
//      their sources; steering sums them (positive steers right).
//   2. Scripted input (setScriptInput, the scenario's `drive` lines): throttle, brake and
//      handbrake raise the player's value to theirs; steer is added; then steer is clamped
//      to -1..1.
//   3. Components, right before the world steps:
//      a. writes into the input fields. During fixedUpdate the fields show this step's
//         controls (layers 1 and 2); a component that writes one replaces that channel for
//         this step, down as well as up: throttle 0 cuts a held gas pedal. This is how the
//         winch reads the throttle and holds the handbrake. A write outside fixedUpdate
//         counts for the next step. Every write counts for one step only: after the step the
//         fields show the controls again, so a component holds a channel by writing it each
//         step.
//      b. input modifiers (VehicleInputModifier: a mover, a tow), in ascending order, ties
//         in the order they were added; each may override or limit any channel.
//   While a card takes the player's controls (Input::controlsTaken) layers 1 and 2 read
//   nothing held; layer 3 acts as ever (the game holds the handbrake under its cards).
//   Non-finite values from any layer are refused (logged; the channel keeps its value from
//   the layer before); the rest are clamped to their ranges. lastInputs() gives what the
//   truck drove with in its last step.
// Reverse: there is no negative throttle. Holding the brake while the truck stands
// (or already rolls backwards) drives it backwards: the screen has two pedals and no gear
// lever, so the brake pedal is reverse too; the throttle reads 0 meanwhile, so a winch that
// waits for the gas pedal does not take reversing for it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"

class btRaycastVehicle;
struct btWheelInfo;
class btVehicleRaycaster;
class btRigidBody;

namespace mh {

class Button;
class Rigidbody;
class VehicleController;

// What a truck drives with in one physics step.
struct VehicleInputs {
  float throttle = 0;   // 0..1
  float brake = 0;      // 0..1; held at a standstill it drives backwards
  float steer = 0;      // -1..1, positive right
  float handbrake = 0;  // 0..1 (1 = full)
};
bool operator==(const VehicleInputs& a, const VehicleInputs& b);

// A component that overrides or limits a truck's inputs (a mover, a tow): the truck calls
// modifyInputs once per physics step, after the player's controls, the script and the
// input-field writes (see the header comment). A modifier works on one truck at a time and
// leaves it when destroyed; a truck destroyed first lets go of its modifiers.
class VehicleInputModifier {
 public:
  VehicleInputModifier() = default;
  VehicleInputModifier(const VehicleInputModifier&) = delete;
  VehicleInputModifier& operator=(const VehicleInputModifier&) = delete;
  virtual ~VehicleInputModifier();
  virtual void modifyInputs(VehicleInputs& inputs) = 0;
  VehicleController* modifiedTruck() const { return truck_; }

 private:
  friend class VehicleController;
  VehicleController* truck_ = nullptr;
};

// What one wheel drives on during one physics step. Plain ground is the default; a game's
// surface zone (mud, snow, ice) sets another for the wheels it holds, step by step.
struct WheelSurface {
  float grip = 1;         // share of the tyre's grip on plain ground
  float chainedGrip = 1;  // the same for chained tyres (VehicleTuning::tyreChains)
  float drag = 0;         // the ground's hold on a moving wheel, a share of the weight on it
  float sink = 0;         // metres a wheel settles below the surface, given time
};
bool operator==(const WheelSurface& a, const WheelSurface& b);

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
  // Off the throttle in gear, the engine holds the truck back by this share of its weight
  // (its compression, through the driven wheels): with the rolling resistance a truck slows
  // from 36 to about 12 km/h in 6 s on level ground, but a grade steeper than about one in
  // nine still runs it away without the brake.
  float engineBraking = 0.09f;
  float airDrag = 2.0f;       // N per (m/s)^2
  bool allWheelDrive = true;  // else only the rear axle drives
  float idleRpm = 800;
  float maxRpm = 3200;
  int gears = 4;
  bool tyreChains = false;  // the tyres wear chains: loose ground grips them as WheelSurface::chainedGrip
  float flotation = 0;      // 0..1: the share of mud's drag and sinking that the tyres stay out of

  // The engine curve's share of engineForce at this fraction of top speed.
  float curveAt(float fraction) const;
};

class VehicleController : public Component, public VehicleTuning, public PhysicsParticipant {
 public:
  std::vector<Handle<GameObject>> wheels;  // 4 or 6; the front pair steers (largest local z)

  // Own on-screen controls (optional); their press / release call the operations below.
  Handle<Button> gasPedal;
  Handle<Button> brakePedal;
  Handle<Button> leftButton;
  Handle<Button> rightButton;

  // This step's controls, writable by components for one step; see the header comment.
  float throttleInput = 0;   // 0..1
  float brakeInput = 0;      // 0..1
  float steerInput = 0;      // -1..1
  float handbrakeInput = 0;  // 0..1 (1 = full)
  // Written true by a component, the engine is out of gear for the coming step: no engine
  // braking (a winch pulling the truck, as a driver winches in neutral). Cleared each step.
  bool outOfGear = false;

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

  // Layer 3b of the inputs. Adding a modifier that works on another truck moves it here;
  // adding it again changes its order.
  void addInputModifier(VehicleInputModifier* modifier, int order = 0);
  void removeInputModifier(VehicleInputModifier* modifier);
  // This step's player controls and script (layers 1 and 2), as the input fields show them
  // during fixedUpdate.
  const VehicleInputs& controls() const { return controls_; }
  // What the truck drove with in its last step, after every layer.
  const VehicleInputs& lastInputs() const { return driven_; }

  float speedKmh() const { return speed; }
  bool reversing() const { return currentThrottle < 0; }
  Rigidbody* body() const { return body_; }
  // Where wheel i touches the ground (valid when it does).
  bool wheelContact(int i, Vec3& point, Vec3& normal) const;
  float suspensionLength(int i) const;
  // Wheel i's share of the engine's force in the last step (0..1, the shares adding up to 1):
  // each driven axle takes the share of the weight it carries, its wheels half each.
  float driveShare(int i) const;
  // What wheel i drives on in the coming physics step. A surface set between two steps
  // (a trigger's stay after one, a fixedUpdate before the next) holds for the next step
  // only; a wheel nobody sets drives on plain ground. Out-of-range wheels are ignored.
  void setWheelSurface(int i, const WheelSurface& surface);
  // What wheel i drove on in the last step, and how far it has settled into it (metres).
  WheelSurface wheelSurface(int i) const;
  float wheelSink(int i) const;

  // A wheel torn off by a hard hit. From the next step the truck runs on the others (the
  // lost wheel neither holds it up, drives, brakes nor grips); the wheel's object is hidden
  // and a free copy of it, with its own rigid body of `wheelMass` kg and a round collider, is
  // left where it was, moving as the truck's rim moved there. Returns the copy, or null when
  // there is no such wheel, it is off already or the truck is not in the world.
  GameObject* detachWheel(int i, float wheelMass = 40);
  bool wheelDetached(int i) const;
  int wheelCount() const { return static_cast<int>(wheelInfo_.size()); }
  int detachedWheels() const;
  // A wheel's hub in the truck's own axes, as the scene placed it.
  Vec3 wheelRestPosition(int i) const;
  // Every torn-off wheel back on the truck (the copies stay where they lie).
  void restoreWheels();
  // Moves every wheel's hub `dy` metres along the truck's up from where it hangs now, under
  // the same mount: with the rest length made longer by as much, the body rides that much
  // higher (a tuned ride height). Meant before the truck's first step; after it the vehicle is
  // built again at the next step.
  void moveWheelHubs(float dy);

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  void stepBegin() override;
  void beforeStep(float dt) override;
  void afterStep(float dt) override;
  void bodyLeaving(Rigidbody& body) override;
  void bodyDestroyed(Rigidbody& body) override;
  // A keyframe holds the wheels' spin, suspension and contact, the eased steering angle and
  // the readable state; it is put back only onto the same wheels.
  void saveState(std::unique_ptr<ParticipantState>& slot) const override;
  void loadState(const ParticipantState& state) override;
  Handle<const Component> self() const override { return this; }

 private:
  struct Wheel {
    GameObject* object = nullptr;
    bool contact = false;  // from the last step's wheel ray (Bullet clears its own copy)
    Vec3 contactPoint, contactNormal;
    Vec3 restLocal;            // hub position in the truck's local axes at the scene pose
    Quat restRotation;         // local rotation at the scene pose
    bool restStraight = true;  // restRotation is the identity
    bool front = false;
    bool driven = false;
    WheelSurface surface;        // what it drove on in the last step
    WheelSurface next;           // what it drives on in the coming one
    GameObject* lost = nullptr;  // the wheel's own object while it is torn off (object is null)
    bool drivenWhole = false;    // driven while on the truck
  };
  Rigidbody* body_ = nullptr;
  std::vector<Wheel> wheelInfo_;
  std::vector<float> sinks_;  // per wheel, metres below the surface the wheel ray reports
  bool sinking_ = false;      // some wheel has sunk (the ray then looks the wheel up)
  std::unique_ptr<btVehicleRaycaster> raycaster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
  bool registered_ = false;
  PhysicsWorld* world_ = nullptr;  // set while registered with it
  bool gasHeld_ = false, brakeHeld_ = false, leftHeld_ = false, rightHeld_ = false;
  float scriptThrottle_ = -1, scriptBrake_ = -1, scriptSteer_ = 0, scriptHandbrake_ = -1;
  VehicleInputs controls_;       // layers 1 and 2 of the current (or last) step
  long long controlsStep_ = -1;  // the physics step controls_ was sampled for
  VehicleInputs shown_;          // what the input fields were set to, to tell a component's write
  VehicleInputs driven_;         // what the last step drove with
  struct Modifier {
    VehicleInputModifier* modifier;
    int order;
  };
  std::vector<Modifier> modifiers_;  // ascending order; a removed one is null until the walk ends
  std::vector<Modifier> added_;      // added during the walk
  bool inModifiers_ = false;
  float steerAngle_ = 0;  // degrees, eased toward the input
  void build();
  void drop();
  VehicleInputs sampleControls() const;
  void sampleFor(long long step);
  void showControls();
  VehicleInputs layerInputs();
  void refuseNonFinite(VehicleInputs& v, const VehicleInputs& before, const char* who);
  void settleModifiers();
  // False (with one error in the log) once the chassis holds a NaN or infinity: the step
  // refuses to drive from it rather than turn it into forces, a speed or a gear.
  bool finiteState(const btRigidBody& chassis);
  bool refusedState_ = false;
  void applyResistance(float dt, float forwardSpeed, bool engineBrakes);
  // Takes each wheel's surface for this step: grip, sinking, and the ground's drag on it.
  // Returns the lowest grip share of the wheels on the ground (1 on plain ground).
  float applySurfaces(float dt, float weightShare);
  // Each wheel's share of the engine's force this step (see the .cpp).
  void splitDrive(float weightShare);
  std::vector<float> driveSplit_;  // by wheel
  std::vector<float> axleLoad_;    // by the axle's first wheel
  std::vector<int> axleWheels_;
  void holdOnSlope(float dt, float capacity, float grip);
  static void cannotTouch(btWheelInfo& info);
};

void registerVehicleComponents(Registry& r);

}  // namespace mh
