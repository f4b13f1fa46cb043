// A keyframe of the physics world, taken and put back between physics steps: every body's
// Bullet state (pose, velocities, the interpolation pose, sleep state), the trigger pairs
// that were touching, the contact points with their warm-starting impulses, and what each
// participant keeps (a truck's wheels: spin, suspension, contact). Contact points go back
// into the manifold of the same two objects when Bullet still has it (a crate resting on
// the ground); a manifold Bullet has dropped since cannot be made again, so its contacts
// would start cold. A keyframe taken when no moving body touches anything (`contactFree`:
// the truck runs on its wheel rays, resting things sleep) is therefore complete, and the
// steps after its restore repeat bit for bit what followed it the first time, as long as
// contacts that begin later do not begin two at a time in one island (Bullet finds new
// pairs in its broadphase's order, which the restore cannot bring back).
//
// Bodies and participants destroyed since the keyframe are skipped; bodies made since are
// left where they are.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/physics/physics_world.h"

namespace mh {

struct PhysicsSnapshot {
  struct Body;
  struct Manifold;
  struct Pair;
  struct Participant {
    PhysicsParticipant* participant = nullptr;
    Handle<const Component> self;  // absent once the participant's component is freed
    std::unique_ptr<ParticipantState> state;
  };
  PhysicsSnapshot();
  ~PhysicsSnapshot();
  PhysicsSnapshot(PhysicsSnapshot&&) noexcept;
  PhysicsSnapshot& operator=(PhysicsSnapshot&&) noexcept;

  long long step = -1;       // the world's step count when it was taken
  bool contactFree = false;  // no moving body touched anything: the keyframe is complete
  std::vector<Body> bodies;
  std::vector<Manifold> manifolds;
  std::vector<Pair> triggerPairs;
  std::vector<Participant> participants;
  bool empty() const { return step < 0; }
  // Memory held, capacity included.
  size_t bytes() const;
};

// Fills `out`, reusing its buffers, so a ring of keyframes allocates nothing once warm.
void captureSnapshot(PhysicsWorld& world, PhysicsSnapshot& out);
// Puts the world back; false (and nothing changed) for an empty snapshot.
bool restoreSnapshot(PhysicsWorld& world, const PhysicsSnapshot& snap);
// True when no contact manifold of the world holds a point now.
bool worldContactFree(PhysicsWorld& world);

}  // namespace mh
