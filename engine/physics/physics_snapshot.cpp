/*
 * Copies the physics world's state between steps and puts it back later. Capture walks the live
 * bodies, contact manifolds, trigger pairs and participants into the snapshot's vectors; restore
 * walks those vectors and writes back the entries whose owners are still there. Both flush pending
 * scene changes first, so they work on what Bullet will really step. Restore order matters: bodies
 * first, then transforms, contacts and trigger pairs, and participants last, when the bodies
 * already have their old poses.
 */
#include "engine/physics/physics_snapshot.h"

#include <algorithm>

#include "engine/physics/physics_internal.h"

namespace mh {

struct PhysicsSnapshot::Body {
  Handle<Rigidbody> rb;  // absent once the body is freed
  btTransform world, interpolation;
  btVector3 linear, angular, interpLinear, interpAngular;
  int activation = 0;
  btScalar deactivationTime = 0;
  btScalar hitFraction = 1;
};

struct PhysicsSnapshot::Manifold {
  // Both pointers are only compared with those of live manifolds, never followed, so they may
  // outlive their objects.
  const btCollisionObject* body0 = nullptr;
  const btCollisionObject* body1 = nullptr;
  int ordinal = 0;  // among the manifolds of the same two objects, in the dispatcher's order
  int count = 0;
  btManifoldPoint points[MANIFOLD_CACHE_SIZE];
};

struct PhysicsSnapshot::Pair {
  Handle<Collider> a, b;
};

// Defined here because the vectors need Body, Manifold and Pair complete, and the header only
// declares them.
PhysicsSnapshot::PhysicsSnapshot() = default;
PhysicsSnapshot::~PhysicsSnapshot() = default;
PhysicsSnapshot::PhysicsSnapshot(PhysicsSnapshot&&) noexcept = default;
PhysicsSnapshot& PhysicsSnapshot::operator=(PhysicsSnapshot&&) noexcept = default;

size_t PhysicsSnapshot::bytes() const {
  size_t n = sizeof(*this) + bodies.capacity() * sizeof(Body) + triggerPairs.capacity() * sizeof(Pair) +
             manifolds.capacity() * sizeof(Manifold) + participants.capacity() * sizeof(Participant);
  // Participant states live on the heap outside the vector, so each reports its own size.
  for (const Participant& p : participants)
    if (p.state) n += p.state->bytes();
  return n;
}

namespace {

bool moving(const btCollisionObject* o) { return !o->isStaticOrKinematicObject() && o->isActive(); }

// Which of the manifolds of the same two objects this one is, counting in dispatcher order.
int ordinalOf(btCollisionDispatcher& d, int index) {
  // With manifolds (A,B), (A,C), (A,B) in the dispatcher, index 2 gives 1. The order of the two
  // bodies counts: (B,A) is another pair.
  const btPersistentManifold* m = d.getManifoldByIndexInternal(index);
  int k = 0;
  for (int i = 0; i < index; ++i) {
    const btPersistentManifold* o = d.getManifoldByIndexInternal(i);
    if (o->getBody0() == m->getBody0() && o->getBody1() == m->getBody1()) ++k;
  }
  return k;
}

}  // namespace

bool worldContactFree(PhysicsWorld& world) {
  auto& d = *world.impl().dispatcher;
  for (int i = 0, n = d.getNumManifolds(); i < n; ++i) {
    const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    // Contacts between sleeping, static or kinematic objects do not count; one awake dynamic body
    // with a point is enough for false.
    if (m->getNumContacts() > 0 && (moving(m->getBody0()) || moving(m->getBody1()))) return false;
  }
  return true;
}

void captureSnapshot(PhysicsWorld& world, PhysicsSnapshot& out) {
  PhysicsWorld::Impl& m = world.impl();
  m.flush();
  out.step = world.stepCount();
  out.contactFree = worldContactFree(world);
  out.bodies.clear();
  for (Rigidbody* rb : m.bodies) {
    btRigidBody* b = rb->bulletBody();
    if (!rb->state().inWorld || !b) continue;
    PhysicsSnapshot::Body& s = out.bodies.emplace_back();
    s.rb = rb;
    s.world = b->getWorldTransform();
    s.interpolation = b->getInterpolationWorldTransform();
    s.linear = b->getLinearVelocity();
    s.angular = b->getAngularVelocity();
    s.interpLinear = b->getInterpolationLinearVelocity();
    s.interpAngular = b->getInterpolationAngularVelocity();
    s.activation = b->getActivationState();
    s.deactivationTime = b->getDeactivationTime();
    s.hitFraction = b->getHitFraction();
  }
  out.manifolds.clear();
  for (int i = 0, n = m.dispatcher->getNumManifolds(); i < n; ++i) {
    const btPersistentManifold* pm = m.dispatcher->getManifoldByIndexInternal(i);
    if (pm->getNumContacts() == 0) continue;
    PhysicsSnapshot::Manifold& s = out.manifolds.emplace_back();
    s.body0 = pm->getBody0();
    s.body1 = pm->getBody1();
    s.ordinal = ordinalOf(*m.dispatcher, i);
    s.count = pm->getNumContacts();
    for (int k = 0; k < s.count; ++k) {
      s.points[k] = pm->getContactPoint(k);
      // The pointer belongs to the live contact; a saved copy must not bring it back after that
      // contact is gone.
      s.points[k].m_userPersistentData = nullptr;
    }
  }
  out.triggerPairs.clear();
  for (const auto& p : m.current) out.triggerPairs.push_back({p.a, p.b});
  // Slots are matched by participant so each can reuse its own state object.
  std::vector<PhysicsSnapshot::Participant> old;
  // The old slots move out first, so a participant finds its former state even when the list has
  // changed order or length.
  old.swap(out.participants);
  for (PhysicsParticipant* p : m.participants) {
    PhysicsSnapshot::Participant& s = out.participants.emplace_back();
    s.participant = p;
    s.self = p->self();
    for (auto& o : old)
      if (o.participant == p && o.state) {
        s.state = std::move(o.state);
        break;
      }
    p->saveState(s.state);
  }
  // A participant that left its slot empty has nothing to restore.
  out.participants.erase(std::remove_if(out.participants.begin(), out.participants.end(),
                                        [](const PhysicsSnapshot::Participant& s) { return !s.state; }),
                         out.participants.end());
}

bool restoreSnapshot(PhysicsWorld& world, const PhysicsSnapshot& snap) {
  if (snap.empty()) return false;
  PhysicsWorld::Impl& m = world.impl();
  // Pending scene changes go in now; left for the next step, a waiting teleport would overwrite
  // the restored pose.
  m.flush();
  for (const PhysicsSnapshot::Body& s : snap.bodies) {
    Rigidbody* rb = s.rb.get();
    if (!rb) continue;
    btRigidBody* b = rb->bulletBody();
    if (!rb->state().inWorld || !b) continue;
    // setCenterOfMassTransform also brings the world inertia back from the pose.
    b->setCenterOfMassTransform(s.world);
    b->setInterpolationWorldTransform(s.interpolation);
    b->setLinearVelocity(s.linear);
    b->setAngularVelocity(s.angular);
    b->setInterpolationLinearVelocity(s.interpLinear);
    b->setInterpolationAngularVelocity(s.interpAngular);
    // Forces gathered since the capture belong to the abandoned steps.
    b->clearForces();
    // Forced, since the plain setter refuses to leave Bullet's states that disable deactivation or
    // simulation.
    b->forceActivationState(s.activation);
    b->setDeactivationTime(s.deactivationTime);
    b->setHitFraction(s.hitFraction);
    if (b->getMotionState()) b->getMotionState()->setWorldTransform(s.world);
    // The broadphase box must follow the pose, or ray casts and pair finding would use the old
    // place.
    m.dynamics->updateSingleAabb(b);
  }
  m.writePoses();
  for (const PhysicsSnapshot::Body& s : snap.bodies) {
    if (!s.rb || !s.rb->isKinematic || !s.rb->state().inWorld) continue;
    // A kinematic body goes where its transform says: put the transform back too.
    Quat q = fromBt(s.world.getRotation());
    // Bullet's origin is the centre of mass, so the rotated offset comes off: centre at y = 3, com
    // (0, 1, 0) and no rotation put the object at y = 2.
    s.rb->transform().setPosition(fromBt(s.world.getOrigin()) - q * s.rb->state().com);
    s.rb->transform().setRotation(q);
    // Records this write as already synced, so it does not count as a fresh move of the transform.
    s.rb->state().syncedVersion = s.rb->transform().version();
  }
  // Contacts (with their warm-starting impulses) go back where the same two objects still
  // have their manifold; every other manifold starts empty.
  for (int i = 0, n = m.dispatcher->getNumManifolds(); i < n; ++i) {
    btPersistentManifold* pm = m.dispatcher->getManifoldByIndexInternal(i);
    pm->clearManifold();
    int ordinal = -1;
    for (const PhysicsSnapshot::Manifold& s : snap.manifolds) {
      if (s.body0 != pm->getBody0() || s.body1 != pm->getBody1()) continue;
      // Counted only once a saved manifold matches the bodies, as each count scans the
      // dispatcher's list.
      if (ordinal < 0) ordinal = ordinalOf(*m.dispatcher, i);
      if (s.ordinal != ordinal) continue;
      for (int k = 0; k < s.count; ++k) pm->addManifoldPoint(s.points[k]);
      break;
    }
  }
  m.current.clear();
  for (const PhysicsSnapshot::Pair& p : snap.triggerPairs)
    if (p.a && p.b && p.a->state().inWorld && p.b->state().inWorld) m.current.push_back({p.a.get(), p.b.get()});
  for (const PhysicsSnapshot::Participant& s : snap.participants) {
    if (!s.self || !s.state) continue;
    // `self` shows the component still exists, this search that it is still registered; only then
    // is the raw pointer called.
    if (std::find(m.participants.begin(), m.participants.end(), s.participant) == m.participants.end()) continue;
    s.participant->loadState(*s.state);
  }
  return true;
}

}  // namespace mh
