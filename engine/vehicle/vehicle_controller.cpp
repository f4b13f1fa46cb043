#include "engine/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/ui.h"

namespace mh {

namespace {

// Wheel rays see everything solid except the truck itself (its chassis and its triggers).
// A wheel that has sunk into soft ground sees the ground that much further down its ray, so
// its spring lets the truck settle lower and the wheel is drawn in the mud.
struct TruckRaycaster : btVehicleRaycaster {
  PhysicsWorld::Impl* world;
  const Rigidbody* self;
  // These three are filled in by build() after construction, because the vehicle needs its
  // raycaster first. sinks and sinking point at the controller's own members, so the rays see each
  // step's new values.
  const btRaycastVehicle* vehicle = nullptr;
  const std::vector<float>* sinks = nullptr;  // per wheel
  const bool* sinking = nullptr;              // some wheel has sunk
  TruckRaycaster(PhysicsWorld::Impl* w, const Rigidbody* s) : world(w), self(s) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    PhysicsWorld::Impl::RayResult r;
    if (!world->rayTest(from, to, ~0u, false, self, r)) return nullptr;
    result.m_hitPointInWorld = r.point;
    // A zero normal cannot be normalized without producing NaN, so straight up stands in for it.
    result.m_hitNormalInWorld = r.normal.length2() > 0 ? r.normal.normalized() : btVector3(0, 1, 0);
    result.m_distFraction = r.fraction;
    if (sinking && *sinking) {
      // The vehicle casts each wheel's ray from that wheel's hard point.
      float sink = 0;
      // castRay is not told which wheel it serves. The exact comparison works because the vehicle
      // passes the very hard point it stores for the wheel.
      for (int i = 0; vehicle && i < vehicle->getNumWheels(); ++i)
        if (vehicle->getWheelInfo(i).m_raycastInfo.m_hardPointWS == from) {
          sink = (*sinks)[static_cast<size_t>(i)];
          break;
        }
      if (sink > 0) {
        btVector3 ray = to - from;
        btScalar length = ray.length();
        if (length <= 0) return nullptr;
        // On a 2 m ray that hits at fraction 0.5, a sink of 0.2 m gives 0.5 + 0.2 / 2 = 0.6, and
        // the hit point moves 0.2 m further along the ray.
        btScalar fraction = r.fraction + sink / length;
        if (fraction >= 1) return nullptr;  // the sunk ground lies beyond the wheel's reach
        result.m_distFraction = fraction;
        result.m_hitPointInWorld = r.point + ray * (sink / length);
      }
    }
    // A non-null result is what tells the vehicle that the wheel has ground under it.
    return const_cast<btCollisionObject*>(r.object);
  }
};

// The tuning values are inherited, so a pointer to one has the base class's member type. The cast
// makes it a pointer to a member of the controller, the type that describe() registers.
template <class M>
M VehicleController::*tuned(M VehicleTuning::*m) {
  return static_cast<M VehicleController::*>(m);
}

}  // namespace

bool operator==(const WheelSurface& a, const WheelSurface& b) {
  return a.grip == b.grip && a.chainedGrip == b.chainedGrip && a.drag == b.drag && a.sink == b.sink;
}

bool operator==(const VehicleInputs& a, const VehicleInputs& b) {
  return a.throttle == b.throttle && a.brake == b.brake && a.steer == b.steer && a.handbrake == b.handbrake;
}

// The link is undone from both ends: a dying modifier takes itself off its truck here, and a dying
// truck clears truck_ in its modifiers. Either may go first.
VehicleInputModifier::~VehicleInputModifier() {
  if (truck_) truck_->removeInputModifier(this);
}

VehicleController::VehicleController() = default;

VehicleController::~VehicleController() {
  drop();
  // added_ is walked too, since additions can still be waiting there. Entries already blanked by
  // removeInputModifier() are skipped.
  for (const std::vector<Modifier>* list : {&modifiers_, &added_})
    for (const Modifier& m : *list)
      if (m.modifier) m.modifier->truck_ = nullptr;
}

void VehicleController::describe(TypeBuilder<VehicleController>& t) {
  t.field("wheels", &VehicleController::wheels);
  t.field("gasPedal", &VehicleController::gasPedal).optional();
  t.field("brakePedal", &VehicleController::brakePedal).optional();
  t.field("leftButton", &VehicleController::leftButton).optional();
  t.field("rightButton", &VehicleController::rightButton).optional();
  t.field("mass", tuned(&VehicleTuning::mass));
  t.field("centerOfMass", tuned(&VehicleTuning::centerOfMass));
  t.field("engineForce", tuned(&VehicleTuning::engineForce));
  t.field("engineCurve", tuned(&VehicleTuning::engineCurve));
  t.field("topSpeedKmh", tuned(&VehicleTuning::topSpeedKmh));
  t.field("reverseSpeedKmh", tuned(&VehicleTuning::reverseSpeedKmh));
  t.field("brakeForce", tuned(&VehicleTuning::brakeForce));
  t.field("handbrakeForce", tuned(&VehicleTuning::handbrakeForce));
  t.field("suspensionStiffness", tuned(&VehicleTuning::suspensionStiffness));
  t.field("suspensionCompression", tuned(&VehicleTuning::suspensionCompression));
  t.field("suspensionRelaxation", tuned(&VehicleTuning::suspensionRelaxation));
  t.field("suspensionRestLength", tuned(&VehicleTuning::suspensionRestLength));
  t.field("suspensionTravel", tuned(&VehicleTuning::suspensionTravel));
  t.field("maxSuspensionForce", tuned(&VehicleTuning::maxSuspensionForce));
  t.field("wheelRadius", tuned(&VehicleTuning::wheelRadius));
  t.field("wheelFriction", tuned(&VehicleTuning::wheelFriction));
  t.field("rollInfluence", tuned(&VehicleTuning::rollInfluence));
  t.field("maxSteerAngle", tuned(&VehicleTuning::maxSteerAngle));
  t.field("steerSpeed", tuned(&VehicleTuning::steerSpeed));
  t.field("rollingResistance", tuned(&VehicleTuning::rollingResistance));
  t.field("engineBraking", tuned(&VehicleTuning::engineBraking));
  t.field("airDrag", tuned(&VehicleTuning::airDrag));
  t.field("allWheelDrive", tuned(&VehicleTuning::allWheelDrive));
  t.field("idleRpm", tuned(&VehicleTuning::idleRpm));
  t.field("maxRpm", tuned(&VehicleTuning::maxRpm));
  t.field("gears", tuned(&VehicleTuning::gears));
  t.field("tyreChains", tuned(&VehicleTuning::tyreChains));
  t.field("flotation", tuned(&VehicleTuning::flotation));
  t.field("throttleInput", &VehicleController::throttleInput);
  t.field("brakeInput", &VehicleController::brakeInput);
  t.field("steerInput", &VehicleController::steerInput);
  t.field("handbrakeInput", &VehicleController::handbrakeInput);
  t.field("speed", &VehicleController::speed);
  t.field("rpm", &VehicleController::rpm);
  t.field("currentThrottle", &VehicleController::currentThrottle);
  t.field("gear", &VehicleController::gear);
  t.field("wheelsOnGround", &VehicleController::wheelsOnGround);
  t.action("GasDown", &VehicleController::GasDown);
  t.action("GasUp", &VehicleController::GasUp);
  t.action("BrakeDown", &VehicleController::BrakeDown);
  t.action("BrakeUp", &VehicleController::BrakeUp);
  t.action("LeftDown", &VehicleController::LeftDown);
  t.action("LeftUp", &VehicleController::LeftUp);
  t.action("RightDown", &VehicleController::RightDown);
  t.action("RightUp", &VehicleController::RightUp);
}

std::string VehicleController::validate() const {
  if (wheels.size() != 4 && wheels.size() != 6) return "needs 4 or 6 wheels, has " + std::to_string(wheels.size());
  for (const auto& w : wheels)
    if (!w) return "a wheel is missing";
  if (!gameObject().getComponent<Rigidbody>()) return "needs a Rigidbody on the same object";
  for (float v : {mass, engineForce, topSpeedKmh, suspensionStiffness, suspensionRestLength, wheelRadius})
    if (!isFinite(v) || v <= 0) return "mass, engine force, top speed, suspension and wheel radius must be positive";
  if (engineCurve.size() < 2) return "engineCurve needs at least two points";
  // Far past any truck, the wheel ray cast hangs and the chassis' mass and inertia overflow.
  const struct {
    const char* name;
    float value, lo, hi;
  } ranges[] = {
      {"mass", mass, 1, 1e6f},
      {"centerOfMass.x", centerOfMass.x, -100, 100},
      {"centerOfMass.y", centerOfMass.y, -100, 100},
      {"centerOfMass.z", centerOfMass.z, -100, 100},
      {"engineForce", engineForce, 0, 1e8f},
      {"topSpeedKmh", topSpeedKmh, 0, 1000},
      {"reverseSpeedKmh", reverseSpeedKmh, 0, 1000},
      {"brakeForce", brakeForce, 0, 1e8f},
      {"handbrakeForce", handbrakeForce, 0, 1e8f},
      {"suspensionStiffness", suspensionStiffness, 0, 1e5f},
      {"suspensionCompression", suspensionCompression, 0, 1e4f},
      {"suspensionRelaxation", suspensionRelaxation, 0, 1e4f},
      {"suspensionRestLength", suspensionRestLength, 0, 20},
      {"suspensionTravel", suspensionTravel, 0, 20},
      {"maxSuspensionForce", maxSuspensionForce, 0, 1e9f},
      {"wheelRadius", wheelRadius, 0, 20},
      {"wheelFriction", wheelFriction, 0, 100},
      {"rollInfluence", rollInfluence, 0, 10},
      {"maxSteerAngle", maxSteerAngle, 0, 89},
      {"steerSpeed", steerSpeed, 0, 1e4f},
      {"rollingResistance", rollingResistance, 0, 10},
      {"engineBraking", engineBraking, 0, 10},
      {"airDrag", airDrag, 0, 1e5f},
      {"idleRpm", idleRpm, 0, 1e5f},
      {"maxRpm", maxRpm, 0, 1e5f},
      {"gears", static_cast<float>(gears), 1, 100},
      {"flotation", flotation, 0, 1},
  };
  for (const auto& r : ranges)
    if (std::string why = rangeError(r.name, r.value, r.lo, r.hi); !why.empty()) return why;
  for (float v : engineCurve)
    if (std::string why = rangeError("every engineCurve point", v, 0, 100); !why.empty()) return why;
  return {};
}

void VehicleController::awake() {
  body_ = gameObject().getComponent<Rigidbody>();
  // The controller's tuning overwrites the Rigidbody's own mass and centre of mass.
  if (body_) {
    body_->mass = mass;
    body_->centerOfMass = centerOfMass;
  }
  Transform& tr = transform();
  // Rest poses are kept in the truck's axes but not divided by its scale, so they are in world
  // units. afterStep() relies on this when it chooses between local and world poses.
  Quat inv = tr.rotation().inverse();
  wheelInfo_.clear();
  float maxZ = -1e30f, minZ = 1e30f;
  for (const auto& w : wheels) {
    if (!w) continue;
    Wheel wi;
    wi.object = w.get();
    wi.restLocal = inv * (w->transform().position() - tr.position());
    wi.restRotation = inv * w->transform().rotation();
    wi.restStraight = wi.restRotation == Quat::identity();
    maxZ = std::max(maxZ, wi.restLocal.z);
    minZ = std::min(minZ, wi.restLocal.z);
    wheelInfo_.push_back(wi);
  }
  // One entry per wheelInfo_ entry, in the same order; the raycaster indexes it by Bullet's wheel
  // number.
  sinks_.assign(wheelInfo_.size(), 0.0f);
  sinking_ = false;
  for (Wheel& wi : wheelInfo_) {
    // Axles are told apart by their distance along the truck, with 0.3 m of tolerance. With axles
    // at z 1.6, -1.2 and -2.2, the front is whatever lies beyond 1.3; without all-wheel drive only
    // wheels behind -1.9 are driven, so the middle axle is not.
    wi.front = wi.restLocal.z > maxZ - 0.3f;
    wi.driven = allWheelDrive || wi.restLocal.z < minZ + 0.3f;
    // Remembers the choice for restoreWheels(), because detachWheel() clears `driven`.
    wi.drivenWhole = wi.driven;
  }
}

// Only joins the physics world. The vehicle itself waits for the first beforeStep(), when the body
// has to be in the world.
void VehicleController::onEnable() {
  world_ = &engine().system<PhysicsWorld>();
  world_->addParticipant(this);
  registered_ = true;
}

// drop() must run while registered_ is still true, since it takes the vehicle out of the dynamics
// world only then.
void VehicleController::onDisable() {
  drop();
  if (registered_) engine().system<PhysicsWorld>().removeParticipant(this);
  registered_ = false;
  // The matching "up" call may never reach a disabled truck, so a pedal held now would still be
  // held when it is enabled again.
  gasHeld_ = brakeHeld_ = leftHeld_ = rightHeld_ = false;
}

void VehicleController::onDestroy() { drop(); }

// The vehicle points at the Bullet body, so it has to go before that body does. body_ stays, which
// lets beforeStep() build again once the body is back in the world.
void VehicleController::bodyLeaving(Rigidbody& b) {
  if (&b == body_) drop();
}

void VehicleController::bodyDestroyed(Rigidbody& b) {
  if (&b == body_) {
    drop();
    body_ = nullptr;
  }
}

namespace {

// A snapshot of everything a step changes on the truck, made by saveState() and put back by
// loadState(). `vehicle` serves only as an identity to compare and is not followed, as the vehicle
// may be gone by then.
struct TruckState : ParticipantState {
  const btRaycastVehicle* vehicle = nullptr;  // the wheels it belongs to
  std::vector<btWheelInfo> wheels;
  struct Contact {
    bool contact;
    Vec3 point, normal;
    Vec3 localPosition;  // the wheel object as the scene shows it
    Quat localRotation;
    WheelSurface surface, next;  // what it drove on, and what a zone set for the coming step
  };
  std::vector<float> sinks;  // how far each wheel has settled into mud or snow
  bool sinking = false;
  std::vector<Contact> contacts;
  float steerAngle = 0, speed = 0, rpm = 0, currentThrottle = 0;
  int gear = 1, wheelsOnGround = 0;
  VehicleInputs driven;
  // Counts capacity rather than size, because a reused snapshot keeps the memory of its vectors.
  size_t bytes() const override {
    return sizeof(*this) + wheels.capacity() * sizeof(btWheelInfo) + contacts.capacity() * sizeof(Contact) +
           sinks.capacity() * sizeof(float);
  }
};

}  // namespace

// Reuses the TruckState already in the slot, so repeated saves refill its vectors instead of
// allocating new ones. Without a vehicle the slot is emptied, leaving nothing to load.
void VehicleController::saveState(std::unique_ptr<ParticipantState>& slot) const {
  if (!vehicle_) {
    slot.reset();
    return;
  }
  auto* s = dynamic_cast<TruckState*>(slot.get());
  if (!s) {
    slot = std::make_unique<TruckState>();
    s = static_cast<TruckState*>(slot.get());
  }
  s->vehicle = vehicle_.get();
  s->wheels.clear();
  for (int i = 0; i < vehicle_->getNumWheels(); ++i) s->wheels.push_back(vehicle_->getWheelInfo(i));
  s->contacts.clear();
  // A detached wheel has no object and stores a default pose; loadState() skips the pose of a
  // wheel that has no object.
  for (const Wheel& w : wheelInfo_) {
    Vec3 lp = w.object ? w.object->transform().localPosition() : Vec3{};
    Quat lr = w.object ? w.object->transform().localRotation() : Quat{};
    s->contacts.push_back({w.contact, w.contactPoint, w.contactNormal, lp, lr, w.surface, w.next});
  }
  s->sinks = sinks_;
  s->sinking = sinking_;
  s->steerAngle = steerAngle_;
  s->speed = speed;
  s->rpm = rpm;
  s->currentThrottle = currentThrottle;
  s->gear = gear;
  s->wheelsOnGround = wheelsOnGround;
  s->driven = driven_;
}

void VehicleController::loadState(const ParticipantState& state) {
  auto* s = dynamic_cast<const TruckState*>(&state);
  // A truck rebuilt since (its body left the world) has other wheels: keep them.
  if (!s || s->vehicle != vehicle_.get() || !vehicle_ ||
      static_cast<int>(s->wheels.size()) != vehicle_->getNumWheels() || s->contacts.size() != wheelInfo_.size())
    return;
  for (int i = 0; i < vehicle_->getNumWheels(); ++i) vehicle_->getWheelInfo(i) = s->wheels[static_cast<size_t>(i)];
  for (size_t i = 0; i < wheelInfo_.size(); ++i) {
    wheelInfo_[i].contact = s->contacts[i].contact;
    wheelInfo_[i].contactPoint = s->contacts[i].point;
    wheelInfo_[i].contactNormal = s->contacts[i].normal;
    wheelInfo_[i].surface = s->contacts[i].surface;
    wheelInfo_[i].next = s->contacts[i].next;
    if (GameObject* o = wheelInfo_[i].object) {
      o->transform().setLocalPosition(s->contacts[i].localPosition);
      o->transform().setLocalRotation(s->contacts[i].localRotation);
    }
  }
  // Assigned in place: the raycaster holds the addresses of sinks_ and sinking_.
  if (s->sinks.size() == sinks_.size()) {
    sinks_ = s->sinks;
    sinking_ = s->sinking;
  }
  steerAngle_ = s->steerAngle;
  speed = s->speed;
  rpm = s->rpm;
  currentThrottle = s->currentThrottle;
  gear = s->gear;
  wheelsOnGround = s->wheelsOnGround;
  driven_ = s->driven;
}

// The action leaves the dynamics world before the vehicle is freed, or the world would step a dead
// pointer. The raycaster goes last because the vehicle refers to it. With no vehicle this does
// nothing, so it can be called repeatedly.
void VehicleController::drop() {
  if (vehicle_ && registered_) engine().system<PhysicsWorld>().impl().dynamics->removeAction(vehicle_.get());
  vehicle_.reset();
  raycaster_.reset();
}

void VehicleController::build() {
  drop();
  // Leaves vehicle_ null, and beforeStep() tries again at the next step.
  if (!body_ || !body_->inWorld() || !body_->bulletBody()) return;
  auto& impl = engine().system<PhysicsWorld>().impl();
  auto raycaster = std::make_unique<TruckRaycaster>(&impl, body_);
  // Kept because the move empties the local pointer, while the links below can be set only once
  // the vehicle exists.
  TruckRaycaster* ray = raycaster.get();
  raycaster_ = std::move(raycaster);
  btRaycastVehicle::btVehicleTuning t;
  t.m_suspensionStiffness = suspensionStiffness;
  t.m_suspensionCompression = suspensionCompression;
  t.m_suspensionDamping = suspensionRelaxation;
  // Bullet takes the travel in centimetres: 0.3 m becomes 30.
  t.m_maxSuspensionTravelCm = suspensionTravel * 100;
  t.m_frictionSlip = wheelFriction;
  t.m_maxSuspensionForce = 1e9f;  // set per step from the body's mass
  vehicle_ = std::make_unique<btRaycastVehicle>(t, body_->bulletBody(), raycaster_.get());
  // Right is x, up is y and forward is z, which is why the forward direction is read from basis
  // column 2 elsewhere.
  vehicle_->setCoordinateSystem(0, 1, 2);
  ray->vehicle = vehicle_.get();
  ray->sinks = &sinks_;
  ray->sinking = &sinking_;
  // Bullet puts a body's origin at its centre of mass, so mounts are given relative to it. A hub
  // at y -0.5 with rest length 0.4 and the centre of mass at -0.2 is mounted at -0.5 + 0.4 + 0.2 =
  // 0.1.
  Vec3 com = body_->state().com;
  for (const Wheel& w : wheelInfo_) {
    // The scene shows the hub where it hangs at full rest length.
    Vec3 conn = w.restLocal + Vec3{0, suspensionRestLength, 0} - com;
    // Wheels are added in wheelInfo_ order, so one index means the same wheel in both; the whole
    // controller depends on that.
    btWheelInfo& info = vehicle_->addWheel(toBt(conn), btVector3(0, -1, 0), btVector3(-1, 0, 0), suspensionRestLength,
                                           wheelRadius, t, w.front);
    info.m_rollInfluence = rollInfluence;
    // A lost wheel keeps its place so that the numbers of the others do not shift.
    if (w.lost) cannotTouch(info);
  }
  impl.dynamics->addAction(vehicle_.get());
}

// For throttle, brake and handbrake a negative value means "not set", so passing -1 lets go of the
// channel; values above 1 are cut when sampled. Steering has no such mark: its 0 simply adds
// nothing.
void VehicleController::setScriptInput(const std::string& channel, float value) {
  if (!isFinite(value)) {
    engine().log().error("vehicle: refused a non-finite " + channel + " input on " + gameObject().path());
    return;
  }
  if (channel == "throttle")
    scriptThrottle_ = value;
  else if (channel == "brake")
    scriptBrake_ = value;
  else if (channel == "steer")
    scriptSteer_ = clamp(value, -1, 1);
  else if (channel == "handbrake")
    scriptHandbrake_ = value;
  else
    engine().log().error("vehicle: no input channel \"" + channel + "\"");
}

void VehicleController::clearScriptInput() {
  scriptThrottle_ = scriptBrake_ = scriptHandbrake_ = -1;
  scriptSteer_ = 0;
}

void VehicleController::addInputModifier(VehicleInputModifier* modifier, int order) {
  if (!modifier) return;
  // A modifier belongs to one truck at a time. Adding it again to the same truck therefore
  // replaces its order instead of running it twice.
  if (modifier->truck_) modifier->truck_->removeInputModifier(modifier);
  modifier->truck_ = this;
  // One added while the modifiers run joins from the next step.
  if (inModifiers_) {
    added_.push_back({modifier, order});
    return;
  }
  // Goes in front of the first higher order, so equal orders run in the order they were added: a
  // new 10 among 10 and 20 lands between them.
  auto at = std::find_if(modifiers_.begin(), modifiers_.end(), [order](const Modifier& m) { return m.order > order; });
  modifiers_.insert(at, {modifier, order});
}

// Entries are blanked rather than erased, because layerInputs() may be walking the list by index
// at this moment. settleModifiers() erases them, at once or when that walk is over.
void VehicleController::removeInputModifier(VehicleInputModifier* modifier) {
  if (!modifier || modifier->truck_ != this) return;
  modifier->truck_ = nullptr;
  for (std::vector<Modifier>* list : {&modifiers_, &added_})
    for (Modifier& m : *list)
      if (m.modifier == modifier) m.modifier = nullptr;
  if (!inModifiers_) settleModifiers();
}

void VehicleController::settleModifiers() {
  auto gone = [](const Modifier& m) { return !m.modifier; };
  modifiers_.erase(std::remove_if(modifiers_.begin(), modifiers_.end(), gone), modifiers_.end());
  std::vector<Modifier> added;
  added.swap(added_);
  for (const Modifier& m : added)
    if (m.modifier) {
      // Cleared so that addInputModifier() sees an unattached modifier; otherwise it would first
      // remove it, and so come back into this function.
      m.modifier->truck_ = nullptr;
      addInputModifier(m.modifier, m.order);
    }
}

VehicleInputs VehicleController::sampleControls() const {
  VehicleInputs v;
  const Input* in = engine().findSystem<Input>();
  if (in && in->controlsTaken()) return v;
  bool gas = gasHeld_ || (gasPedal && gasPedal->pressed());
  bool brk = brakeHeld_ || (brakePedal && brakePedal->pressed());
  bool left = leftHeld_ || (leftButton && leftButton->pressed());
  bool right = rightHeld_ || (rightButton && rightButton->pressed());
  if (gas) v.throttle = 1;
  if (brk) v.brake = 1;
  v.steer = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
  if (in) {
    float a = in->axis("Vertical");
    if (isFinite(a)) {
      v.throttle = std::max(v.throttle, clamp(a, 0, 1));
      v.brake = std::max(v.brake, clamp(-a, 0, 1));
    }
    float h = in->axis("Horizontal");
    if (isFinite(h)) v.steer += h;
    if (in->key("space")) v.handbrake = 1;
  }
  if (scriptThrottle_ >= 0) v.throttle = std::max(v.throttle, clamp01(scriptThrottle_));
  if (scriptBrake_ >= 0) v.brake = std::max(v.brake, clamp01(scriptBrake_));
  if (scriptHandbrake_ >= 0) v.handbrake = std::max(v.handbrake, clamp01(scriptHandbrake_));
  v.steer = clamp(v.steer + scriptSteer_, -1, 1);
  return v;
}

void VehicleController::sampleFor(long long step) {
  controls_ = sampleControls();
  controlsStep_ = step;
  // A field written since it was last shown keeps the write for the coming step.
  if (throttleInput == shown_.throttle) throttleInput = controls_.throttle;
  if (brakeInput == shown_.brake) brakeInput = controls_.brake;
  if (steerInput == shown_.steer) steerInput = controls_.steer;
  if (handbrakeInput == shown_.handbrake) handbrakeInput = controls_.handbrake;
  // shown_ records what sampling last gave. If it was 0, a component writes 0.5 and sampling now
  // gives 0.2, the field stays 0.5 and shown_ becomes 0.2, so layerInputs() sees the difference
  // and uses 0.5.
  shown_ = controls_;
}

// Overwrites the fields after the step, so a component's write lasts one step and has to be
// repeated to hold.
void VehicleController::showControls() {
  throttleInput = controls_.throttle;
  brakeInput = controls_.brake;
  steerInput = controls_.steer;
  handbrakeInput = controls_.handbrake;
  shown_ = controls_;
}

// The number the world's count will have when layerInputs() compares it, so the controls are not
// sampled twice in one step.
void VehicleController::stepBegin() { sampleFor(world_->stepCount() + 1); }

void VehicleController::refuseNonFinite(VehicleInputs& v, const VehicleInputs& before, const char* who) {
  // A NaN or infinity in a channel makes the sum non-finite too. Large finite values could
  // overflow the sum, but then the separate checks below find nothing to refuse.
  if (std::isfinite(v.throttle + v.brake + v.steer + v.handbrake)) return;  // each one is, then
  auto check = [&](float& value, float kept, const char* channel) {
    if (isFinite(value)) return;
    engine().log().error(std::string("vehicle: refused a non-finite ") + channel + " input from " + who + " on " +
                         gameObject().path());
    value = kept;
  };
  check(v.throttle, before.throttle, "throttle");
  check(v.brake, before.brake, "brake");
  check(v.steer, before.steer, "steer");
  check(v.handbrake, before.handbrake, "handbrake");
}

VehicleInputs VehicleController::layerInputs() {
  // Layers 1 and 2, taken at stepBegin unless the step began without it (a world stepped on
  // its own, or a truck enabled during fixedUpdate).
  long long step = world_->stepCount();
  if (controlsStep_ != step) sampleFor(step);
  VehicleInputs v = controls_;
  // Layer 3a: the fields components wrote.
  if (throttleInput != shown_.throttle) v.throttle = throttleInput;
  if (brakeInput != shown_.brake) v.brake = brakeInput;
  if (steerInput != shown_.steer) v.steer = steerInput;
  if (handbrakeInput != shown_.handbrake) v.handbrake = handbrakeInput;
  // A NaN differs from whatever was shown, so one written to a field gets as far as here and is
  // replaced by the sampled control.
  refuseNonFinite(v, controls_, "a component");
  // Layer 3b.
  if (!modifiers_.empty()) {
    inModifiers_ = true;
    // The list keeps its size during the walk: additions wait in added_ and removals only blank an
    // entry, so a modifier may add or remove modifiers, itself included.
    for (size_t i = 0; i < modifiers_.size(); ++i) {
      VehicleInputModifier* m = modifiers_[i].modifier;
      if (!m) continue;
      // A bad value from this modifier falls back to what the earlier layers gave, not to zero.
      VehicleInputs before = v;
      m->modifyInputs(v);
      refuseNonFinite(v, before, "an input modifier");
    }
    inModifiers_ = false;
    settleModifiers();
  }
  // Components and modifiers may leave any finite number; the forces below count on these ranges.
  v.throttle = clamp01(v.throttle);
  v.brake = clamp01(v.brake);
  v.steer = clamp(v.steer, -1, 1);
  v.handbrake = clamp01(v.handbrake);
  return v;
}

// `f` is the fraction of top speed, and the points are evenly spaced over 0 to 1. With points 1,
// 0.8 and 0.4, f = 0.75 gives u = 1.5 and k = 1, hence 0.8 - 0.4 * 0.5 = 0.6. A curve that is not
// empty needs two points, as validate() demands.
float VehicleTuning::curveAt(float f) const {
  if (engineCurve.empty()) return 1;
  if (f <= 0) return engineCurve.front();
  if (f >= 1) return engineCurve.back();
  float u = f * static_cast<float>(engineCurve.size() - 1);
  size_t k = std::min(static_cast<size_t>(u), engineCurve.size() - 2);
  return engineCurve[k] + (engineCurve[k + 1] - engineCurve[k]) * (u - static_cast<float>(k));
}

void VehicleController::beforeStep(float dt) {
  driven_ = layerInputs();
  const bool inNeutral = outOfGear;
  outOfGear = false;
  if (!body_ || !body_->inWorld()) return;
  if (!vehicle_) build();
  if (!vehicle_) return;
  const float throttle = driven_.throttle, brake = driven_.brake, steer = driven_.steer, hand = driven_.handbrake;

  btRigidBody* chassis = body_->bulletBody();
  if (!finiteState(*chassis)) return;
  float massNow = chassis->getInvMass() > 0 ? 1.0f / chassis->getInvMass() : body_->mass;
  btVector3 fwd = chassis->getWorldTransform().getBasis().getColumn(2);
  float vf = static_cast<float>(chassis->getLinearVelocity().dot(fwd));

  // Brake at a standstill (or rolling back) means reverse.
  bool reverse = brake > 0.05f && throttle < 0.05f && vf < 0.5f;
  float drive = reverse ? -brake : throttle;
  float top = (reverse ? reverseSpeedKmh : topSpeedKmh) / 3.6f;
  float along = reverse ? -vf : vf;
  float force = engineForce * drive * (along >= top ? 0.0f : curveAt(std::max(0.0f, along) / top));
  bool braking = !reverse && brake > 0.01f;
  if (braking || hand > 0.01f) force = 0;

  int n = vehicle_->getNumWheels();
  float weightShare = massNow * 9.81f / static_cast<float>(n);
  splitDrive(weightShare);
  float brakeTotal = std::max(braking ? brakeForce * brake : 0.0f, handbrakeForce * hand);
  steerAngle_ = moveTowards(steerAngle_, steer * maxSteerAngle, steerSpeed * dt);
  for (int i = 0; i < n; ++i) {
    const Wheel& w = wheelInfo_[static_cast<size_t>(i)];
    btWheelInfo& info = vehicle_->getWheelInfo(i);
    // The raycast vehicle clamps each wheel's spring force: keep that above what the
    // truck weighs now, so a truck made heavier for towing does not sink.
    info.m_maxSuspensionForce = std::max(maxSuspensionForce, 3 * weightShare);
    vehicle_->applyEngineForce(force * driveSplit_[static_cast<size_t>(i)], i);
    // Bullet's brake is an impulse per step.
    vehicle_->setBrake(brakeTotal / static_cast<float>(n) * dt, i);
    vehicle_->setSteeringValue(w.front ? steerAngle_ * kDeg2Rad : 0.0f, i);
  }
  currentThrottle = force == 0 ? 0 : drive;

  float grip = applySurfaces(dt, weightShare);
  applyResistance(dt, vf, drive < 0.05f && !reverse && !inNeutral);
  if (brakeTotal > 0 && std::fabs(vf) < 1.5f) holdOnSlope(dt, brakeTotal, grip);
}

void VehicleController::splitDrive(float weightShare) {
  // A locked centre and open axle differentials, as on a part-time 4x4: the axles turn
  // together, so the engine's force goes to each axle by the weight it carries (what it can
  // put down), and each axle shares its part evenly between its two wheels, a wheel in the
  // air spinning its half away. With the mass over the frame a truck nose-up on a face has
  // most of its weight on the rear axle; shared evenly by axle, the light front would waste
  // half the pull. Without weight on any driven axle, an even share (it drives nothing).
  const size_t n = wheelInfo_.size();
  // Members rather than locals, so each step reuses their memory.
  std::vector<float>& split = driveSplit_;
  std::vector<float>& axleLoad = axleLoad_;
  std::vector<int>& axleWheels = axleWheels_;
  split.assign(n, 0.0f);
  axleLoad.assign(n, 0.0f);
  axleWheels.assign(n, 0);
  // An axle is named by the index of its first wheel. Six wheels in pairs at z 2, -1 and -2.2 give
  // axles 0, 2 and 4.
  auto axleOf = [&](size_t i) {
    for (size_t k = 0; k < i; ++k)
      if (std::fabs(wheelInfo_[k].restLocal.z - wheelInfo_[i].restLocal.z) < 0.3f) return k;
    return i;
  };
  float total = 0;
  int driven = 0;
  for (size_t i = 0; i < n; ++i) {
    if (!wheelInfo_[i].driven) continue;
    ++driven;
    size_t a = axleOf(i);
    // Counted before the contact test, so a driven wheel in the air still takes its half of the
    // axle's share.
    ++axleWheels[a];
    if (!wheelInfo_[i].contact) continue;
    const btWheelInfo& info = vehicle_->getWheelInfo(static_cast<int>(i));
    // The cap limits how far a hard landing on one wheel can shift the split.
    float load = std::clamp(static_cast<float>(info.m_wheelsSuspensionForce), 0.0f, 3 * weightShare);
    axleLoad[a] += load;
    total += load;
  }
  for (size_t i = 0; i < n; ++i) {
    if (!wheelInfo_[i].driven) continue;
    size_t a = axleOf(i);
    // With 10000 N on the front axle and 30000 N on the rear, two wheels each, a front wheel gets
    // 0.25 / 2 = 0.125 and a rear one 0.375. The shares add up to 1.
    split[i] = total > 0 ? axleLoad[a] / total / static_cast<float>(axleWheels[a]) : 1.0f / static_cast<float>(driven);
  }
}

// Applies what each wheel stands on: grip, sinking and drag. The result is the lowest grip among
// touching wheels, at most 1, which holdOnSlope() uses as the limit for the whole truck.
float VehicleController::applySurfaces(float dt, float weightShare) {
  btRigidBody* chassis = body_->bulletBody();
  float lowest = 1;
  bool sinking = false;
  // Flotation of 0.25 leaves 0.75 of both the sinking and the drag.
  const float keep = 1 - clamp01(flotation);
  for (size_t i = 0; i < wheelInfo_.size(); ++i) {
    Wheel& w = wheelInfo_[i];
    // A surface lasts one step: the pending one is taken and reset to the default, so whoever sets
    // it must do so again before each step.
    w.surface = w.next;
    w.next = WheelSurface{};
    const WheelSurface& s = w.surface;
    btWheelInfo& info = vehicle_->getWheelInfo(static_cast<int>(i));
    float grip = std::max(0.0f, tyreChains ? s.chainedGrip : s.grip);
    info.m_frictionSlip = wheelFriction * grip;
    // Soft ground takes a wheel down slowly and lets it go faster than that.
    float target = std::max(0.0f, s.sink) * keep;
    float& sink = sinks_[i];
    // At a 0.02 s step a wheel goes down 7 mm and comes up 16 mm at most, so a 0.14 m sink takes
    // 20 steps, or 0.4 s. A wheel in the air keeps moving towards its target too, as the contact
    // test comes afterwards.
    sink = moveTowards(sink, target, (target > sink ? 0.35f : 0.8f) * dt);
    sinking = sinking || sink > 0;
    if (!w.contact) continue;
    lowest = std::min(lowest, grip);
    float drag = std::max(0.0f, s.drag) * keep;
    if (drag <= 0) continue;
    // The ground holds the wheel against its motion over the ground, at the contact: a
    // share of the weight on the wheel, fading in over the first half metre per second
    // (so it never pushes a standing truck about) and growing with speed.
    btVector3 n = toBt(w.contactNormal);
    btVector3 rel = toBt(w.contactPoint) - chassis->getCenterOfMassPosition();
    btVector3 v = chassis->getVelocityInLocalPoint(rel);
    // Takes out the part of the velocity along the normal, leaving the motion over the ground.
    v -= n * v.dot(n);
    float speed = static_cast<float>(v.length());
    // Without a speed there is no direction to push against, and the division below would fail.
    if (speed < 1e-4f) continue;
    float load = std::clamp(info.m_wheelsSuspensionForce, 0.0f, 3 * weightShare);
    // With 10000 N of load and drag 0.1, a wheel at 2 m/s is held by 1000 * (1 + 0.3) = 1300 N,
    // and at 0.25 m/s by 1000 * (0.5 + 0.0375) = 537.5 N.
    float hold = load * drag * (std::min(speed / 0.5f, 1.0f) + speed * 0.15f);
    // Acts at the contact rather than the centre, so mud under one side also turns the truck.
    chassis->applyForce(v * (-hold / speed), rel);
  }
  // Lets the raycaster skip its search for the wheel while none has sunk.
  sinking_ = sinking;
  return lowest;
}

bool VehicleController::finiteState(const btRigidBody& chassis) {
  const btTransform& t = chassis.getWorldTransform();
  const btVector3 parts[] = {t.getOrigin(),          t.getBasis().getRow(0),      t.getBasis().getRow(1),
                             t.getBasis().getRow(2), chassis.getLinearVelocity(), chassis.getAngularVelocity()};
  bool finite = true;
  for (const btVector3& v : parts)
    finite = finite && std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
  if (!finite && !refusedState_)
    engine().log().error(gameObject().path() +
                         ": VehicleController: the truck's position or speed is not a finite "
                         "number; it is no longer driven");
  // Only keeps the error from being logged again. The answer is for the present state, so driving
  // resumes if the state becomes finite.
  refusedState_ = refusedState_ || !finite;
  return finite;
}

void VehicleController::applyResistance(float, float vf, bool engineBrakes) {
  if (!body_) return;
  btRigidBody* chassis = body_->bulletBody();
  btVector3 fwd = chassis->getWorldTransform().getBasis().getColumn(2);
  float massNow = chassis->getInvMass() > 0 ? 1.0f / chassis->getInvMass() : 0;
  // Rolling resistance fades in over the first half metre per second, so it never
  // pushes a standing truck back and forth.
  float roll = wheelsOnGround > 0 ? rollingResistance * massNow * 9.81f * clamp(vf / 0.5f, -1, 1) : 0;
  // Engine braking acts through the driven wheels on the ground, by their share, and fades
  // out towards walking pace, where the engine idles against the clutch.
  if (engineBrakes && engineBraking > 0) {
    int driven = 0, touching = 0;
    for (const Wheel& w : wheelInfo_) {
      if (!w.driven) continue;
      ++driven;
      touching += w.contact ? 1 : 0;
    }
    if (driven > 0)
      roll += engineBraking * massNow * 9.81f * static_cast<float>(touching) / static_cast<float>(driven) *
              clamp(vf / 2.0f, -1, 1);
  }
  btVector3 v = chassis->getLinearVelocity();
  float drag = airDrag * static_cast<float>(v.length());
  chassis->applyCentralForce(-fwd * roll - v * drag);
}

void VehicleController::holdOnSlope(float dt, float capacity, float grip) {
  // The raycast vehicle's brake only cancels the speed a step has already gained, so a
  // braked truck on a slope creeps down by g·sin·dt² every step. Braked wheels that stand
  // hold like static friction: cancel the pull along the ground before it acts.
  btRigidBody* chassis = body_->bulletBody();
  int n = vehicle_->getNumWheels();
  btVector3 normal(0, 0, 0);
  int touching = 0;
  for (const Wheel& w : wheelInfo_) {
    if (!w.contact) continue;
    normal += toBt(w.contactNormal);
    ++touching;
  }
  // One wheel gives no firm stand, and normals that cancel out leave no ground plane to work in.
  if (touching < 2 || normal.length2() < 1e-8f) return;
  normal.normalize();
  float massNow = chassis->getInvMass() > 0 ? 1.0f / chassis->getInvMass() : 0;
  btVector3 g = chassis->getGravity();
  btVector3 gt = g - normal * g.dot(normal);
  btVector3 v = chassis->getLinearVelocity();
  btVector3 vt = v - normal * v.dot(normal);
  // Cancels gravity's pull along the ground and, within one step, half of the remaining slide: 0.2
  // m/s becomes 0.1, then 0.05. On level ground only the second part is left.
  btVector3 f = -gt * massNow - vt * (massNow * 0.5f / dt);
  // Only wheels on the ground hold: 40000 N of braking with three of four touching gives 30000 N.
  float limit = capacity * static_cast<float>(touching) / static_cast<float>(n);
  // On slippery ground the tyres hold no more than the ground lets them: the most a wheel
  // can push along it is twice its grip times its load (the raycast vehicle's own limit).
  if (grip < 1)
    limit = std::min(limit,
                     2 * wheelFriction * grip * massNow * 9.81f * static_cast<float>(touching) / static_cast<float>(n));
  float len = static_cast<float>(f.length());
  // Shortened without changing its direction; past the limit the truck starts to slide.
  if (len > limit) f *= limit / len;
  chassis->applyCentralForce(f);
}

void VehicleController::afterStep(float) {
  // Runs before the early returns, so component writes are cleared even when nothing was driven.
  showControls();
  if (!vehicle_ || !body_) return;
  btRigidBody* chassis = body_->bulletBody();
  // Speed, gear and the wheels' poses would all come out of a broken state as NaN (and the
  // gear as a float-to-int conversion of it): keep the last good ones.
  if (!finiteState(*chassis)) return;
  btVector3 fwd = chassis->getWorldTransform().getBasis().getColumn(2);
  float vf = static_cast<float>(chassis->getLinearVelocity().dot(fwd));
  speed = vf * 3.6f;
  int n = vehicle_->getNumWheels();
  wheelsOnGround = 0;
  GameObject& me = gameObject();
  Vec3 truckPos = transform().position();
  Quat truckRot = transform().rotation();
  Vec3 scale = transform().lossyScale();
  // Rest positions are in world units, so they serve as local positions only under a scale of
  // exactly 1. Otherwise the pose is set in world space.
  bool unscaled = scale.x == 1 && scale.y == 1 && scale.z == 1;
  for (int i = 0; i < n; ++i) {
    Wheel& w = wheelInfo_[static_cast<size_t>(i)];
    const btWheelInfo& info = vehicle_->getWheelInfo(i);
    // Kept for the next beforeStep(), which uses it for the drive split, the surfaces and the hold
    // on slopes.
    w.contact = info.m_raycastInfo.m_isInContact;
    w.contactPoint = fromBt(info.m_raycastInfo.m_contactPointWS);
    w.contactNormal = fromBt(info.m_raycastInfo.m_contactNormalWS);
    if (w.contact) ++wheelsOnGround;
    if (!w.object || w.object->destroyed()) continue;
    // Bullet's wheel transform is from before the step's move, so the pose is worked out
    // here from the step's result, in the truck's own axes: the hub hangs the suspension's
    // length below its mount, steered about the truck's up, spun about its axle.
    Vec3 hub = w.restLocal + Vec3{0, suspensionRestLength - info.m_raycastInfo.m_suspensionLength, 0};
    // A quaternion holds the sine and cosine of half the angle, here about x, the axle.
    float spinHalf = info.m_rotation * 0.5f;
    Quat turn{std::sin(spinHalf), 0, 0, std::cos(spinHalf)};
    if (info.m_steering != 0) {
      float steerHalf = info.m_steering * 0.5f;
      // The spin is applied first and the steering after it, so the axle turns with the steered
      // wheel.
      turn = Quat{0, std::sin(steerHalf), 0, std::cos(steerHalf)} * turn;
    }
    // The wheel's own rest rotation goes innermost, so a model placed at an angle still spins
    // about the truck's axle.
    if (!w.restStraight) turn = turn * w.restRotation;
    Transform& wt = w.object->transform();
    if (wt.parent() == &me && unscaled) {
      wt.setLocalPosition(hub);
      wt.setLocalRotation(turn);
    } else {
      wt.setPosition(truckPos + truckRot * hub);
      wt.setRotation(truckRot * turn);
    }
  }
  float top = topSpeedKmh / 3.6f;
  float frac = clamp01(std::fabs(vf) / top);
  int g = std::max(1, gears);
  // Gears split the range up to top speed evenly. At half of it with 5 gears this is 1 + 2 = 3,
  // with inGear 2.5 - 2 = 0.5. At top speed the sum would be 6, which std::min brings back to 5.
  gear = std::min(g, 1 + static_cast<int>(frac * static_cast<float>(g)));
  float inGear = clamp01(frac * static_cast<float>(g) - static_cast<float>(gear - 1));
  float load = std::fabs(currentThrottle);
  // With idle at 800, a maximum of 2800 and full throttle, inGear 0.5 gives 1800 rpm. At a
  // standstill the second term lifts it to 800 + 0.35 * 2000 = 1500.
  rpm = idleRpm + (maxRpm - idleRpm) * std::max(inGear * (0.6f + 0.4f * load), 0.35f * load);
}

// Answers from the last afterStep(). On false, the two output values are left as they were.
bool VehicleController::wheelContact(int i, Vec3& point, Vec3& normal) const {
  if (!vehicle_ || i < 0 || i >= static_cast<int>(wheelInfo_.size())) return false;
  const Wheel& w = wheelInfo_[static_cast<size_t>(i)];
  if (!w.contact) return false;
  point = w.contactPoint;
  normal = w.contactNormal;
  return true;
}

// Takes effect at the next applySurfaces(). When several callers set the same wheel before a step,
// the last one counts.
void VehicleController::setWheelSurface(int i, const WheelSurface& surface) {
  if (i < 0 || i >= static_cast<int>(wheelInfo_.size())) return;
  wheelInfo_[static_cast<size_t>(i)].next = surface;
}

// The surface the latest step used, not one still waiting in `next`.
WheelSurface VehicleController::wheelSurface(int i) const {
  if (i < 0 || i >= static_cast<int>(wheelInfo_.size())) return {};
  return wheelInfo_[static_cast<size_t>(i)].surface;
}

float VehicleController::wheelSink(int i) const {
  if (i < 0 || i >= static_cast<int>(sinks_.size())) return 0;
  return sinks_[static_cast<size_t>(i)];
}

float VehicleController::suspensionLength(int i) const {
  if (!vehicle_ || i < 0 || i >= vehicle_->getNumWheels()) return 0;
  return vehicle_->getWheelInfo(i).m_raycastInfo.m_suspensionLength;
}

// ---- lost wheels ----

void VehicleController::cannotTouch(btWheelInfo& info) {
  // A ray too short to reach anything below the body: no spring force, no contact, so no
  // grip, drive or brake from this wheel.
  info.m_suspensionRestLength1 = 0.001f;
  info.m_wheelsRadius = 0.001f;
  info.m_maxSuspensionTravelCm = 0;
}

bool VehicleController::wheelDetached(int i) const {
  return i >= 0 && i < wheelCount() && wheelInfo_[static_cast<size_t>(i)].lost != nullptr;
}

int VehicleController::detachedWheels() const {
  int n = 0;
  for (const Wheel& w : wheelInfo_) n += w.lost ? 1 : 0;
  return n;
}

// The share from the latest splitDrive(), or 0 before there has been one.
float VehicleController::driveShare(int i) const {
  if (i < 0 || i >= static_cast<int>(driveSplit_.size())) return 0;
  return driveSplit_[static_cast<size_t>(i)];
}

Vec3 VehicleController::wheelRestPosition(int i) const {
  if (i < 0 || i >= wheelCount()) return {};
  return wheelInfo_[static_cast<size_t>(i)].restLocal;
}

// Leaves a loose copy of the wheel rolling in the scene and hides the original, which `lost` keeps
// for restoreWheels(). Returns null and changes nothing when the truck is out of the world, the
// wheel is already gone or the mass is not a positive number.
GameObject* VehicleController::detachWheel(int i, float wheelMass) {
  if (i < 0 || i >= wheelCount() || !body_ || !body_->inWorld()) return nullptr;
  Wheel& w = wheelInfo_[static_cast<size_t>(i)];
  if (w.lost || !w.object || w.object->destroyed() || !isFinite(wheelMass) || wheelMass <= 0) return nullptr;
  GameObject* wheel = w.object;
  Vec3 at = wheel->transform().position();
  Quat turn = wheel->transform().rotation();
  // The velocity of the truck at the wheel: turning at 1 rad/s, a wheel 2 m behind the centre of
  // mass leaves with 2 m/s sideways on top of the truck's own speed.
  Vec3 rim = body_->velocity() + cross(body_->angularVelocity(), at - body_->worldCenterOfMass());
  GameObject& loose = engine().instantiate(*wheel, at, turn, nullptr);
  loose.name = wheel->name + "_lost";
  auto* rb = loose.addComponent<Rigidbody>();
  rb->mass = wheelMass;
  rb->angularDrag = 0.3f;
  auto* round = loose.addComponent<SphereCollider>();
  round->radius = wheelRadius;
  rb->setVelocity(rim);
  // After the copy is made, so the copy starts out active.
  wheel->setActive(false);
  w.lost = wheel;
  // Without an object the wheel is no longer posed. Clearing `driven` and `contact` as well takes
  // it out of the next step's drive split and ground forces at once.
  w.object = nullptr;
  w.driven = false;
  w.contact = false;
  // Altered on the live vehicle instead of rebuilding it, so the other wheels keep their
  // suspension state.
  if (vehicle_ && i < vehicle_->getNumWheels()) cannotTouch(vehicle_->getWheelInfo(i));
  return &loose;
}

// Shows the original wheels again. The loose copies stay in the scene; detachWheel() gave its
// caller the pointers to them.
void VehicleController::restoreWheels() {
  bool any = false;
  for (Wheel& w : wheelInfo_) {
    if (!w.lost) continue;
    w.object = w.lost;
    w.lost = nullptr;
    w.driven = w.drivenWhole;
    if (!w.object->destroyed()) w.object->setActive(true);
    any = true;
  }
  // Built again at the next step with every wheel at its own length.
  if (any) drop();
}

// Raises or lowers the hubs along the truck's own up. Hidden lost wheels move too, so they come
// back at the right height. Only y changes, so front wheels and axles stay as awake() found them.
void VehicleController::moveWheelHubs(float dy) {
  if (!isFinite(dy) || dy == 0) return;
  Vec3 up = transform().up() * dy;
  for (Wheel& w : wheelInfo_) {
    w.restLocal.y += dy;
    if (GameObject* o = w.object ? w.object : w.lost) o->transform().setPosition(o->transform().position() + up);
  }
  // Bullet's mounts were fixed when the wheels were added, so the vehicle is built again from the
  // new rest positions.
  drop();
}

void registerVehicleComponents(Registry& r) { r.add<VehicleController>("VehicleController"); }

}  // namespace mh
