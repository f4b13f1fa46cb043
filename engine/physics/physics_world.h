// The physics world: a Bullet dynamics world stepped once per physics step, after the
// fixedUpdate calls of that step (Engine::frame). Each step it
//   1. brings Bullet up to date with the scene: bodies and colliders switched on or off,
//      settings changed on the components, objects moved through their transforms;
//   2. lets joints and vehicles apply what the step's fixedUpdate calls asked for;
//   3. steps Bullet by exactly one fixed step (stepSimulation(dt, 0));
//   4. writes the dynamic bodies' poses back into their transforms (and wheels follow);
//   5. diffs the trigger contacts against the previous step and calls onTriggerEnter /
//      onTriggerStay / onTriggerExit, one per pair of colliders, on every awoken component
//      of both objects (and of the objects carrying their rigid bodies), disabled ones too.
// A collider that leaves the world (disabled, its object deactivated) gets its exits at
// the next step; one that is destroyed gets them at once, while it still exists.
// Everything is in registration order, never in pointer order, so two fresh worlds fed the
// same inputs give bit-identical trajectories.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/engine.h"

namespace mh {

class Collider;
class Rigidbody;

// What a participant keeps of its own between steps (a truck's wheels), for a keyframe of
// the world (physics_snapshot.h).
struct ParticipantState {
  virtual ~ParticipantState() = default;
  virtual size_t bytes() const = 0;
};

struct RaycastHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  GameObject* object = nullptr;  // the collider's object (its tag: object->tag)
  Rigidbody* body = nullptr;     // the rigid body the collider belongs to, if any
};

// Joints and vehicles: things that hold Bullet constraints or actions on bodies.
class PhysicsParticipant {
 public:
  virtual ~PhysicsParticipant() = default;
  // At the start of every step, before its fixedUpdate calls.
  virtual void stepBegin() {}
  // After every fixedUpdate of the step, right before Bullet steps.
  virtual void beforeStep(float /*dt*/) {}
  // After poses are written, before trigger calls.
  virtual void afterStep(float /*dt*/) {}
  // A body is leaving the world (disabled, deactivated, destroyed): drop every constraint
  // or action on it now; beforeStep may build them again once it is back.
  virtual void bodyLeaving(Rigidbody& /*body*/) {}
  // The body is being destroyed: forget every pointer to it.
  virtual void bodyDestroyed(Rigidbody& /*body*/) {}
  // A keyframe of the world is taken or put back (between steps). saveState fills `slot`
  // (reusing what it holds) or leaves it empty when there is nothing to keep; loadState gets
  // back what saveState made. `self` is the component that participates, so the snapshot
  // can tell whether it still exists; one without (the default) is never put back.
  virtual void saveState(std::unique_ptr<ParticipantState>& slot) const { slot.reset(); }
  virtual void loadState(const ParticipantState& /*state*/) {}
  virtual Handle<const Component> self() const { return nullptr; }
};

class PhysicsWorld : public EngineSystem {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Engine& engine() const { return engine_; }
  Vec3 gravity() const { return gravity_; }
  void setGravity(Vec3 g);

  // Closest hit along dir (normalised here) within maxDistance, on colliders whose object's
  // layer is in layerMask. A collider that contains the origin is not hit; triggers only
  // when asked. An infinite maxDistance means no limit.
  bool raycast(Vec3 origin, Vec3 dir, float maxDistance, RaycastHit& hit, unsigned layerMask = ~0u,
               bool hitTriggers = false);

  void beginStep() override;
  void physicsStep(float dt) override;

  // ---- used by the physics components, joints and vehicles ----
  struct Impl;
  Impl& impl() { return *impl_; }
  // Brings bodies, colliders and moved transforms into Bullet now (rigid body operations
  // and ray casts call it, so a body made this frame already answers).
  void flush();
  void addParticipant(PhysicsParticipant* p);
  void removeParticipant(PhysicsParticipant* p);
  long long stepCount() const { return steps_; }

 private:
  Engine& engine_;
  std::unique_ptr<Impl> impl_;
  Vec3 gravity_{0, -9.81f, 0};
  long long steps_ = 0;
};

}  // namespace mh
