// Bookkeeping shared by the physics world, its components and the vehicle: what each body
// and collider has handed to Bullet, and the world's internals. Physics and vehicle
// sources only.
#pragma once

#include <memory>
#include <vector>

#include "engine/physics/bullet_bridge.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace mh {

struct Rigidbody::State {
  PhysicsWorld* world = nullptr;
  BodyTag tag;
  bool wanted = false;     // active and enabled: should be in the world
  bool inWorld = false;    // added to Bullet
  bool shapeDirty = true;  // the compound must be rebuilt
  bool listed = false;     // in the world's body list
  uint64_t syncedVersion = ~0ull;
  // What Bullet has now; a field that differs is applied at the next flush.
  float mass = -1;
  bool kinematic = false, gravity = true;
  float drag = -1, angularDrag = -1, friction = -1;
  bool fx = false, fy = false, fz = false;
  Vec3 com;
  bool hasShapes = false;
  btVector3 unitInertia{1, 1, 1};  // inertia of the compound at mass 1
  std::vector<Collider*> members;  // colliders in the compound, in child order
};

struct Collider::State {
  PhysicsWorld* world = nullptr;
  uint64_t serial = 0;
  bool wanted = false;          // active and enabled
  bool queued = false;          // waits in the world's placement queue
  bool inWorld = false;         // part of a compound or of its own object in Bullet
  Rigidbody* inBody = nullptr;  // the compound it is a child of
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> own;  // static, trigger, mesh and ground colliders
  BodyTag tag;
  uint64_t syncedVersion = ~0ull;
  uint64_t ownedOrder = 0;  // when it joined the world's owned list: moves apply in that order
  bool moved = false;       // waits in the world's moved list
};

// Colliders with their own Bullet object watch their transforms, so a step touches only
// the few that moved, never all the level's static rocks.
struct PhysicsWorld::Impl : TransformWatcher {
  explicit Impl(PhysicsWorld& w);
  ~Impl();

  PhysicsWorld& world;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
  std::unique_ptr<btOverlapFilterCallback> filter;

  std::vector<Rigidbody*> bodies;  // wanted bodies, in the order they came
  std::vector<Collider*> owned;    // colliders with their own Bullet object
  std::vector<Collider*> moved;    // owned colliders whose transform changed since the last flush
  uint64_t nextOwnedOrder = 0;
  std::vector<Collider*> placeQueue;  // colliders to (re)place at the next flush
  std::vector<Rigidbody*> rebuildQueue;
  std::vector<PhysicsParticipant*> participants;
  uint64_t nextSerial = 0;
  bool delivering = false;

  struct Pair {
    Collider* a;  // the lower serial
    Collider* b;
    bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
  };
  std::vector<Pair> current;       // overlapping after the last step, sorted by serials
  std::vector<Pair> pendingExits;  // pairs whose collider left the world

  // Buffers each step reuses, so stepping allocates nothing once the scene has settled.
  struct Event {
    int kind;  // 0 enter, 1 stay, 2 exit
    Pair p;
  };
  std::vector<Pair> touching;
  std::vector<Event> events;
  std::vector<PhysicsParticipant*> calling;  // the participants of one phase, as it began
  template <class Call>
  void eachParticipant(Call call) {
    // A copy, so a participant that joins or leaves during the phase does not upset the
    // walk; the outer phases are never nested, so one buffer serves them all.
    calling.assign(participants.begin(), participants.end());
    for (PhysicsParticipant* p : calling) call(*p);
  }

  // ---- called by the components ----
  void bodyEnabled(Rigidbody& rb);
  void bodyDisabled(Rigidbody& rb);
  void bodyDestroyed(Rigidbody& rb);
  void colliderEnabled(Collider& c);
  void colliderDisabled(Collider& c);
  void colliderDestroyed(Collider& c);
  void markRebuild(Rigidbody& rb);

  void flush();
  void rebuildBody(Rigidbody& rb);
  void applySettings(Rigidbody& rb, bool force);
  void place(Collider& c);
  void unplace(Collider& c);
  void addBody(Rigidbody& rb);
  void removeBody(Rigidbody& rb);
  void teleportFromTransform(Rigidbody& rb);
  void writePoses();
  void collectTriggers(std::vector<Pair>& out);
  void deliverTriggers();
  void deliver(int kind, Collider& self, Collider& other);
  void dropPairsOf(Collider& c, bool queueExits);
  void transformChanged(Transform& t) override;
  void syncMoved();

  // Closest hit for the world's own queries and the vehicle's wheels.
  struct RayResult {
    const btCollisionObject* object = nullptr;
    Collider* collider = nullptr;
    btVector3 point, normal;
    float fraction = 1;
  };
  bool rayTest(const btVector3& from, const btVector3& to, unsigned mask, bool triggers, const Rigidbody* exclude,
               RayResult& out);
};

// Refuses non-finite values with one log line; true when the value is usable.
bool finiteOrRefuse(Engine& e, const GameObject& obj, const char* what, Vec3 v);
bool finiteOrRefuse(Engine& e, const GameObject& obj, const char* what, float v);

}  // namespace mh
