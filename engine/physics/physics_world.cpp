/*
 * Keeps a Bullet world in step with the engine's game objects. Enabling or changing a collider or
 * rigid body mostly just queues it, and flush() later places colliders, rebuilds bodies, applies
 * changed settings and pushes moved transforms into Bullet. A solid collider under an enabled body
 * becomes a child of that body's compound shape; triggers, static-only colliders and colliders
 * without a body get a collision object of their own. physicsStep() flushes, lets participants
 * act, flushes again, steps Bullet, writes poses back to the transforms and then sends trigger
 * events. Transform version numbers tell the engine's own pose writes from outside moves, and the
 * sorted pair list `current` carries trigger contacts from one step to the next.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/assert.h"
#include "engine/physics/physics_internal.h"

namespace mh {

namespace {

// Which pairs Bullet should even look at. Static things never meet each other, a trigger
// only hears things that move with a rigid body, and a body's parts never meet each other.
struct PairFilter : btOverlapFilterCallback {
  // Bullet asks this when a pair is about to form, not again while the pair lives. A body that
  // changes between kinematic and dynamic must therefore leave the world and come back, as
  // applySettings does.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    BodyTag* t0 = tagOf(o0);
    BodyTag* t1 = tagOf(o1);
    if (!t0 || !t1) return false;
    // Standalone statics have a null body, so the null test keeps two of them from counting as
    // parts of one body.
    if (t0->body && t0->body == t1->body) return false;
    // One side with a body is enough, so a trigger riding on a body also hears static ground,
    // while a static trigger and static ground form no pair.
    if (t0->trigger || t1->trigger) return t0->body != nullptr || t1->body != nullptr;
    bool dyn0 = t0->kind == BodyTag::Body && !o0->isStaticOrKinematicObject();
    bool dyn1 = t1->kind == BodyTag::Body && !o1->isStaticOrKinematicObject();
    return dyn0 || dyn1;
  }
};

// Walks up the parents, because an object whose ancestor is being destroyed must get no more
// trigger calls even if it is not marked itself.
bool inDestroyedTree(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parentObject())
    if (p->destroyed()) return true;
  return false;
}

// The range test comes before the shift, since shifting a 32-bit value by a negative count or by
// 32 and more is undefined.
bool layerIn(unsigned mask, int layer) { return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0; }

// Keeps the nearest hit that passes the filters. Filtering has two stages: needsCollision()
// refuses whole objects, but a body's compound can hold colliders on several layers, so for bodies
// the layer is tested in addSingleResult(), once the child that was hit is known.
struct WorldRay : btCollisionWorld::RayResultCallback {
  btVector3 from, to;
  unsigned mask = ~0u;
  bool triggers = false;
  const Rigidbody* exclude = nullptr;
  PhysicsWorld::Impl::RayResult best;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const BodyTag* t = tagOf(o);
    if (!t) return false;
    if (exclude && t->body == exclude) return false;
    if (t->kind == BodyTag::Own) {
      if (t->trigger && !triggers) return false;
      if (!t->collider || !layerIn(mask, t->collider->gameObject().layer)) return false;
    }
    return true;
  }

  // The returned fraction is how far along the ray Bullet still has to look. Refused hits return
  // the old value, so they do not shorten the ray and hide something behind them.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const BodyTag* t = tagOf(r.m_collisionObject);
    Collider* c = t->collider;
    if (t->kind == BodyTag::Body) {
      auto* comp = static_cast<const btCompoundShape*>(r.m_collisionObject->getCollisionShape());
      // For a compound, Bullet hands over the index of the convex child that was hit in
      // m_triangleIndex; the child's user pointer then leads back to its collider.
      int idx = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      if (idx < 0 || idx >= comp->getNumChildShapes()) return m_closestHitFraction;
      c = static_cast<Collider*>(comp->getChildShape(idx)->getUserPointer());
      if (!c || !layerIn(mask, c->gameObject().layer)) return m_closestHitFraction;
    }
    // A ray that starts inside a collider ignores that collider and goes on to what lies beyond.
    if (!c || c->containsPoint(fromBt(from))) return m_closestHitFraction;
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    best.object = r.m_collisionObject;
    best.collider = c;
    best.fraction = r.m_hitFraction;
    best.normal = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    best.point = from.lerp(to, r.m_hitFraction);
    return r.m_hitFraction;
  }
};

}  // namespace

// Logs and returns false but leaves the value alone; the caller must put back the last accepted
// one, or the same error comes again at the next check.
bool finiteOrRefuse(Engine& e, const GameObject& obj, const char* what, Vec3 v) {
  if (v.finite()) return true;
  e.log().error("physics: refused a non-finite " + std::string(what) + " " + toString(v) + " on " + obj.path());
  return false;
}

bool finiteOrRefuse(Engine& e, const GameObject& obj, const char* what, float v) {
  if (isFinite(v)) return true;
  e.log().error("physics: refused a non-finite " + std::string(what) + " on " + obj.path());
  return false;
}

// ---- Impl ----

PhysicsWorld::Impl::Impl(PhysicsWorld& w) : world(w) {
  // Each Bullet part keeps raw pointers to the parts passed to it, so they are made in this order
  // and must outlive the world that uses them.
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  filter = std::make_unique<PairFilter>();
  // Must be set before anything is added, because pairs formed earlier would not have gone through
  // the filter.
  dynamics->getPairCache()->setOverlapFilterCallback(filter.get());
  // Static ground does not move by itself; moved statics update their own bounds.
  dynamics->setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
  // Components are torn down before the systems; anything still here is dropped from
  // Bullet without touching the components.
  if (!dynamics) return;
  // Counts down from the end, so a removal does not shift the entries still to be visited.
  for (int i = dynamics->getNumConstraints() - 1; i >= 0; --i) dynamics->removeConstraint(dynamics->getConstraint(i));
  for (int i = dynamics->getNumCollisionObjects() - 1; i >= 0; --i)
    dynamics->removeCollisionObject(dynamics->getCollisionObjectArray()[i]);
}

// Only queues: the new compound is built at the next flush. The dirty flag is cleared by
// rebuildBody(), and flush() skips queued bodies whose flag is already clear.
void PhysicsWorld::Impl::markRebuild(Rigidbody& rb) {
  auto& st = rb.state();
  st.shapeDirty = true;
  if (std::find(rebuildQueue.begin(), rebuildQueue.end(), &rb) == rebuildQueue.end()) rebuildQueue.push_back(&rb);
}

void PhysicsWorld::Impl::bodyEnabled(Rigidbody& rb) {
  auto& st = rb.state();
  st.wanted = true;
  if (!st.listed) {
    bodies.push_back(&rb);
    st.listed = true;
  }
  markRebuild(rb);
  // Colliders that were standing alone (static) below this body now move with it.
  for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>(false))
    if (c->state().wanted && !c->state().queued) {
      c->state().queued = true;
      placeQueue.push_back(c);
    }
}

// `wanted` goes false first, so that when the queued colliders are placed again, place() treats
// this body as absent and gives them static objects of their own.
void PhysicsWorld::Impl::bodyDisabled(Rigidbody& rb) {
  auto& st = rb.state();
  st.wanted = false;
  removeBody(rb);
  // Its parts leave with it: their trigger pairs end.
  for (Collider* c : st.members) {
    // Exits are queued here and not sent, so handlers do not run in the middle of taking the body
    // apart.
    dropPairsOf(*c, true);
    c->state().inWorld = false;
    c->state().inBody = nullptr;
  }
  st.members.clear();
  st.shapeDirty = true;
  bodies.erase(std::remove(bodies.begin(), bodies.end(), &rb), bodies.end());
  rebuildQueue.erase(std::remove(rebuildQueue.begin(), rebuildQueue.end(), &rb), rebuildQueue.end());
  st.listed = false;
  // Triggers riding on it lose their body: place them again (as statics) if they stay.
  for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>(true))
    if (c->state().wanted && !c->state().queued) {
      c->state().queued = true;
      placeQueue.push_back(c);
    }
}

void PhysicsWorld::Impl::bodyDestroyed(Rigidbody& rb) {
  if (rb.state().listed || rb.state().inWorld) bodyDisabled(rb);
  // Walks a copy, so a participant may leave the list from inside the callback.
  for (PhysicsParticipant* p : std::vector<PhysicsParticipant*>(participants)) p->bodyDestroyed(rb);
}

void PhysicsWorld::Impl::colliderEnabled(Collider& c) {
  auto& st = c.state();
  st.wanted = true;
  if (!st.queued) {
    st.queued = true;
    placeQueue.push_back(&c);
  }
}

// The collider may still sit in placeQueue; place() drops it there because it is no longer wanted.
void PhysicsWorld::Impl::colliderDisabled(Collider& c) {
  c.state().wanted = false;
  unplace(c);
}

void PhysicsWorld::Impl::colliderDestroyed(Collider& c) {
  // Must come before the exits are gathered below, since unplacing is what moves this collider's
  // live pairs into pendingExits.
  unplace(c);
  placeQueue.erase(std::remove(placeQueue.begin(), placeQueue.end(), &c), placeQueue.end());
  c.state().queued = false;
  // Its exits go out now, while the collider still exists to be named.
  std::vector<Pair> mine;
  for (const Pair& p : pendingExits)
    if (p.a == &c || p.b == &c) mine.push_back(p);
  // Taken out of the queue before delivery, so the next step does not send these exits a second
  // time with a pointer to a destroyed collider.
  pendingExits.erase(
      std::remove_if(pendingExits.begin(), pendingExits.end(), [&](const Pair& p) { return p.a == &c || p.b == &c; }),
      pendingExits.end());
  for (const Pair& p : mine) {
    deliver(2, *p.a, *p.b);
    deliver(2, *p.b, *p.a);
  }
}

// Works on the pairs known from the last step. Removing them from `current` matters as much as
// queueing the exit: otherwise the next merge would find them ended and report a second exit.
void PhysicsWorld::Impl::dropPairsOf(Collider& c, bool queueExits) {
  for (auto it = current.begin(); it != current.end();) {
    if (it->a == &c || it->b == &c) {
      if (queueExits) pendingExits.push_back(*it);
      it = current.erase(it);
    } else {
      ++it;
    }
  }
}

// Takes a collider out of whichever home it has, compound or own object, and does nothing much if
// it has neither. It leaves `wanted` alone, so place() can use it to move a collider from one home
// to another.
void PhysicsWorld::Impl::unplace(Collider& c) {
  auto& st = c.state();
  if (st.inBody) {
    Rigidbody& rb = *st.inBody;
    auto& bs = rb.state();
    auto* comp = rb.compound_.get();
    // The compound holds raw shape pointers, so the child must go before place() or rebuildBody()
    // replaces the collider's shape.
    if (comp && st.shape) comp->removeChildShape(st.shape.get());
    bs.members.erase(std::remove(bs.members.begin(), bs.members.end(), &c), bs.members.end());
    st.inBody = nullptr;
    if (bs.wanted) markRebuild(rb);
  }
  if (st.own) {
    // Bullet has to let go of the object before the reset frees it.
    dynamics->removeCollisionObject(st.own.get());
    st.own.reset();
    owned.erase(std::remove(owned.begin(), owned.end(), &c), owned.end());
    if (st.moved) {
      moved.erase(std::remove(moved.begin(), moved.end(), &c), moved.end());
      st.moved = false;
    }
    // The object stays watched while another of its colliders has its own object.
    bool another = false;
    for (const auto& comp : c.gameObject().components())
      if (auto* o = dynamic_cast<Collider*>(comp.get()); o && o != &c && o->state().own) another = true;
    if (!another) c.transform().setWatcher(nullptr);
  }
  if (st.inWorld) dropPairsOf(c, true);
  st.inWorld = false;
}

// Chooses the collider's home and does nothing if it already has the right one. For a solid
// collider under a body it just marks the body; for the rest it builds a separate object here. If
// makeShape() gives nothing, the collider stays out of the world.
void PhysicsWorld::Impl::place(Collider& c) {
  auto& st = c.state();
  st.queued = false;
  if (!st.wanted) return;
  Rigidbody* rb = c.attachedRigidbody();
  if (rb && !rb->state().wanted) rb = nullptr;
  bool inCompound = rb && !c.isTrigger && !c.staticOnly();
  if (inCompound) {
    if (st.inBody == rb) return;
    unplace(c);
    markRebuild(*rb);  // the rebuild takes it in
    return;
  }
  // Same object, same body: keep it, so its trigger pairs go on without an exit and a new enter.
  if (st.own && st.tag.body == rb) return;
  unplace(c);
  st.shape = c.makeShape();
  if (!st.shape) return;
  st.shape->setUserPointer(&c);
  st.own = std::make_unique<btCollisionObject>();
  st.own->setCollisionShape(st.shape.get());
  st.tag = BodyTag{};
  st.tag.kind = BodyTag::Own;
  st.tag.collider = &c;
  st.tag.body = rb;
  st.tag.trigger = c.isTrigger;
  st.own->setUserPointer(&st.tag);
  // An object riding on a body is marked kinematic because its transform moves it; one without a
  // body is static.
  int flags = rb ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  // Bullet still makes contact points for such an object but does not push on them.
  // collectTriggers() needs those points.
  if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  st.own->setCollisionFlags(flags);
  st.own->setFriction(0.8f);
  st.own->setWorldTransform(toBt(c.shapeOrigin(), c.shapeRotation()));
  // Bullet skips a pair when both of its objects are asleep, so keeping this one awake keeps its
  // overlaps tested.
  st.own->setActivationState(DISABLE_DEACTIVATION);
  st.syncedVersion = c.transform().version();
  int layer = c.gameObject().layer;
  // Bullet's usual group and mask test is replaced by PairFilter for pairs and by WorldRay for
  // rays, so this bit does not decide either. Layer 31 falls back to 1 because the shift is on a
  // signed int.
  dynamics->addCollisionObject(st.own.get(), layer >= 0 && layer < 31 ? (1 << layer) : 1, -1);
  owned.push_back(&c);
  st.ownedOrder = ++nextOwnedOrder;
  c.transform().setWatcher(this);
  st.inWorld = true;
}

// Participants hear of it while the body is still in Bullet's world, so they can release what they
// hold on it. rebuildBody() and applySettings() take bodies out directly instead, so a reshape or
// mass change is not reported as leaving.
void PhysicsWorld::Impl::removeBody(Rigidbody& rb) {
  auto& st = rb.state();
  if (!st.inWorld) return;
  for (PhysicsParticipant* p : std::vector<PhysicsParticipant*>(participants)) p->bodyLeaving(rb);
  dynamics->removeRigidBody(rb.body_.get());
  st.inWorld = false;
}

void PhysicsWorld::Impl::addBody(Rigidbody& rb) {
  auto& st = rb.state();
  if (st.inWorld || !st.wanted) return;
  int layer = rb.gameObject().layer;
  dynamics->addRigidBody(rb.body_.get(), layer >= 0 && layer < 31 ? (1 << layer) : 1, -1);
  st.inWorld = true;
}

// Builds a new compound from the colliders that now belong to the body and swaps it in. The body
// is out of Bullet's world from here until addBody() near the end, because the members' old shapes
// are replaced while the old compound still lists them.
void PhysicsWorld::Impl::rebuildBody(Rigidbody& rb) {
  auto& st = rb.state();
  if (!st.wanted) return;
  Engine& e = world.engine();
  Transform& tr = rb.transform();
  bool fresh = !rb.body_;
  Vec3 keepV, keepW;
  if (!fresh && st.inWorld) {
    keepV = fromBt(rb.body_->getLinearVelocity());
    keepW = fromBt(rb.body_->getAngularVelocity());
  }
  bool wasIn = st.inWorld;
  if (wasIn) dynamics->removeRigidBody(rb.body_.get());
  st.inWorld = false;

  if (!finiteOrRefuse(e, rb.gameObject(), "centre of mass", rb.centerOfMass)) rb.centerOfMass = st.com;
  st.com = rb.centerOfMass;
  auto comp = std::make_unique<btCompoundShape>(true, 4);
  std::vector<Collider*> members;
  Vec3 rbPos = tr.position();
  Quat rbInv = tr.rotation().inverse();
  for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>(false)) {
    auto& cs = c->state();
    // A collider below a nested rigid body answers with that body, not this one, and is left for
    // it.
    if (!cs.wanted || c->isTrigger || c->staticOnly() || c->attachedRigidbody() != &rb) continue;
    if (cs.own) unplace(*c);
    cs.shape = c->makeShape();
    if (!cs.shape) continue;
    cs.shape->setUserPointer(c);
    // Bullet takes a body's origin as its centre of mass, so children are placed relative to that
    // point. With an unrotated body at (10,0,0), its centre of mass at (0,-1,0) and a collider at
    // (10,2,0), the child sits at (0,2,0) - (0,-1,0) = (0,3,0).
    Vec3 lp = rbInv * (c->shapeOrigin() - rbPos) - st.com;
    Quat lq = rbInv * c->shapeRotation();
    comp->addChildShape(toBt(lp, lq), cs.shape.get());
    cs.inBody = &rb;
    cs.inWorld = true;
    members.push_back(c);
  }
  // Colliders that dropped out of the compound end their trigger pairs.
  for (Collider* old : st.members)
    if (std::find(members.begin(), members.end(), old) == members.end()) {
      dropPairsOf(*old, true);
      if (old->state().inBody == &rb) {
        old->state().inBody = nullptr;
        old->state().inWorld = false;
      }
    }
  st.members = members;
  st.hasShapes = !members.empty();
  if (st.hasShapes) {
    // Inertia grows in proportion to mass, so it is worked out once for mass 1 and applySettings()
    // multiplies it by the real mass without needing the shape.
    comp->calculateLocalInertia(1, st.unitInertia);
  } else {
    // With no shape there is nothing to compute from. Zero would not do: Bullet reads zero inertia
    // as an axis that cannot turn.
    st.unitInertia = btVector3(0.4f, 0.4f, 0.4f);
  }

  st.tag.kind = BodyTag::Body;
  st.tag.body = &rb;
  st.tag.collider = nullptr;
  if (fresh) {
    // The mass of 1 is provisional; the forced applySettings() below sets the real one. There is
    // no motion state, so poses come back through writePoses().
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, comp.get(), st.unitInertia);
    rb.body_ = std::make_unique<btRigidBody>(info);
    rb.body_->setUserPointer(&st.tag);
    rb.body_->setActivationState(DISABLE_DEACTIVATION);
  } else {
    rb.body_->setCollisionShape(comp.get());
  }
  rb.compound_ = std::move(comp);  // the old compound goes only now that Bullet let go of it
  if (!st.hasShapes)
    rb.body_->setCollisionFlags(rb.body_->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  else
    rb.body_->setCollisionFlags(rb.body_->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);

  Vec3 p = tr.position();
  Quat q = tr.rotation();
  // The transform marks the object's origin and Bullet's pose the centre of mass, hence the
  // rotated offset. writePoses() subtracts the same offset on the way back.
  btTransform bt = toBt(p + q * st.com, q);
  rb.body_->setWorldTransform(bt);
  rb.body_->setInterpolationWorldTransform(bt);
  st.syncedVersion = tr.version();
  // Forced, so each setting is written whatever the cached values say. The body is still marked as
  // out of the world, so this call does not add it early.
  applySettings(rb, true);
  // A body that comes back into the world comes back at rest; a reshaped one keeps going.
  rb.body_->setLinearVelocity(wasIn ? toBt(keepV) : btVector3(0, 0, 0));
  rb.body_->setAngularVelocity(wasIn ? toBt(keepW) : btVector3(0, 0, 0));
  rb.body_->setInterpolationLinearVelocity(rb.body_->getLinearVelocity());
  rb.body_->setInterpolationAngularVelocity(rb.body_->getAngularVelocity());
  rb.body_->clearForces();
  st.shapeDirty = false;
  addBody(rb);
  if (st.inWorld) dynamics->updateSingleAabb(rb.body_.get());
}

// Compares the public fields of the rigid body with the values last given to Bullet, kept in its
// state, and pushes the differences. Bad values are replaced by the last accepted ones.
void PhysicsWorld::Impl::applySettings(Rigidbody& rb, bool force) {
  auto& st = rb.state();
  btRigidBody* b = rb.body_.get();
  Engine& e = world.engine();
  if (!finiteOrRefuse(e, rb.gameObject(), "mass", rb.mass) || rb.mass <= 0) {
    // A non-finite mass was already logged by finiteOrRefuse(); this message is for zero and
    // negative ones. If the last good mass was 12, setting -5 brings back 12; with no earlier mass
    // it becomes 1.
    if (isFinite(rb.mass))
      e.log().error("physics: refused mass " + std::to_string(rb.mass) + " on " + rb.gameObject().path());
    rb.mass = st.mass > 0 ? st.mass : 1;
  }
  if (!finiteOrRefuse(e, rb.gameObject(), "drag", rb.drag)) rb.drag = std::max(0.0f, st.drag);
  if (!finiteOrRefuse(e, rb.gameObject(), "angular drag", rb.angularDrag))
    rb.angularDrag = std::max(0.0f, st.angularDrag);
  // The child offsets are measured from the centre of mass, so a new one needs a new compound. The
  // other settings can wait, as the rebuild applies them by force.
  if (!force && !(rb.centerOfMass == st.com)) {
    markRebuild(rb);
    return;
  }
  bool massChanged = force || rb.mass != st.mass || rb.isKinematic != st.kinematic;
  if (massChanged) {
    // Bullet must see a body leave and come back when it turns static, kinematic or
    // dynamic, or when its mass changes; keep its motion through the change.
    bool wasIn = st.inWorld;
    if (wasIn) dynamics->removeRigidBody(b);
    st.inWorld = false;
    int flags =
        b->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb.isKinematic) {
      b->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      b->setMassProps(0, btVector3(0, 0, 0));
    } else {
      b->setCollisionFlags(flags);
      // A unit inertia of 0.4 per axis with a mass of 10 gives 4 per axis.
      b->setMassProps(rb.mass, st.unitInertia * rb.mass);
    }
    b->updateInertiaTensor();
    st.mass = rb.mass;
    st.kinematic = rb.isKinematic;
    st.gravity = !rb.useGravity;  // forces the gravity block below
    if (wasIn) addBody(rb);
  }
  if (force || rb.useGravity != st.gravity || massChanged) {
    if (rb.useGravity && !rb.isKinematic) {
      b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      b->setGravity(toBt(world.gravity()));
    } else {
      // Without this flag Bullet would give the body the world's gravity again whenever it is
      // added to the world.
      b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      b->setGravity(btVector3(0, 0, 0));
    }
    st.gravity = rb.useGravity;
  }
  if (force || rb.drag != st.drag || rb.angularDrag != st.angularDrag) {
    // Per-second damping: Bullet keeps (1 - d)^dt of the velocity each step.
    float lin = 1.0f - std::exp(-std::max(0.0f, rb.drag));
    // An angular drag of 1 gives 1 - e^-1, about 0.632, so about 0.368 of the spin is left after
    // one second and about 0.98 after a step of 0.02 s. Negative drag counts as zero.
    float ang = 1.0f - std::exp(-std::max(0.0f, rb.angularDrag));
    b->setDamping(lin, ang);
    st.drag = rb.drag;
    st.angularDrag = rb.angularDrag;
  }
  if (force || rb.freezeRotationX != st.fx || rb.freezeRotationY != st.fy || rb.freezeRotationZ != st.fz) {
    b->setAngularFactor(btVector3(rb.freezeRotationX ? 0 : 1, rb.freezeRotationY ? 0 : 1, rb.freezeRotationZ ? 0 : 1));
    if (rb.freezeRotationX || rb.freezeRotationY || rb.freezeRotationZ) {
      // The factor scales later torques and impulses but not the spin the body already has, so
      // that part is removed here.
      btVector3 w = b->getAngularVelocity();
      b->setAngularVelocity(w * b->getAngularFactor());
    }
    st.fx = rb.freezeRotationX;
    st.fy = rb.freezeRotationY;
    st.fz = rb.freezeRotationZ;
  }
  if (force || rb.friction != st.friction) {
    b->setFriction(rb.friction);
    st.friction = rb.friction;
  }
}

// Carries a transform changed from outside into Bullet, leaving the velocities as they are. A
// non-finite pose goes the other way: the transform is set back to Bullet's pose.
void PhysicsWorld::Impl::teleportFromTransform(Rigidbody& rb) {
  auto& st = rb.state();
  Transform& tr = rb.transform();
  Vec3 p = tr.position();
  Quat q = tr.rotation();
  btRigidBody* b = rb.body_.get();
  if (!p.finite() || !q.finite()) {
    world.engine().log().error("physics: refused a non-finite position on " + rb.gameObject().path());
    btTransform t = b->getWorldTransform();
    Quat bq = fromBt(t.getRotation());
    tr.setPosition(fromBt(t.getOrigin()) - bq * st.com);
    tr.setRotation(bq);
    // Setting the transform back changes its version too; recording it stops the next flush from
    // taking that as another move.
    st.syncedVersion = tr.version();
    return;
  }
  btTransform bt = toBt(p + q * st.com, q);
  b->setWorldTransform(bt);
  // Bullet derives a kinematic body's velocity from the difference between its interpolation pose
  // and its new pose. Moving both would make it seem still; left alone, a move of 0.1 before a
  // step of 0.02 s reads as a speed of 5.
  if (!rb.isKinematic) b->setInterpolationWorldTransform(bt);
  st.syncedVersion = tr.version();
  // Refreshes the bounds now, so a raycast between steps finds the body at its new place.
  if (st.inWorld) dynamics->updateSingleAabb(b);
}

void PhysicsWorld::Impl::flush() {
  // Placement first (it may queue rebuilds), then rebuilds, in the order things happened.
  while (!placeQueue.empty() || !rebuildQueue.empty()) {
    // The queues are swapped out before the walk because placing and rebuilding can add new
    // entries; the outer loop runs until both stay empty.
    std::vector<Collider*> pq;
    pq.swap(placeQueue);
    for (Collider* c : pq) place(*c);
    std::vector<Rigidbody*> rq;
    rq.swap(rebuildQueue);
    for (Rigidbody* rb : rq)
      if (rb->state().shapeDirty) rebuildBody(*rb);
  }
  for (Rigidbody* rb : bodies) {
    auto& st = rb->state();
    if (!rb->body_) continue;
    if (rb->mass != st.mass || rb->isKinematic != st.kinematic || rb->useGravity != st.gravity || rb->drag != st.drag ||
        rb->angularDrag != st.angularDrag || rb->freezeRotationX != st.fx || rb->freezeRotationY != st.fy ||
        rb->freezeRotationZ != st.fz || rb->friction != st.friction || !(rb->centerOfMass == st.com))
      applySettings(*rb, false);
    // writePoses() stores the version after its own writes, so a difference here means something
    // else moved the object.
    if (rb->transform().version() != st.syncedVersion) teleportFromTransform(*rb);
  }
  // A changed centre of mass found in the sweep above queues a rebuild, which is done now so the
  // coming step or raycast sees it.
  if (!rebuildQueue.empty()) {
    std::vector<Rigidbody*> rq;
    rq.swap(rebuildQueue);
    for (Rigidbody* rb : rq)
      if (rb->state().shapeDirty) rebuildBody(*rb);
  }
  // Comes last because a refused teleport sets a transform back, which can add colliders to this
  // list.
  if (!moved.empty()) syncMoved();
}

// Called through the watcher that place() sets. It just lists the colliders, so several moves
// between two flushes cost one update in Bullet.
void PhysicsWorld::Impl::transformChanged(Transform& t) {
  for (const auto& comp : t.gameObject().components()) {
    auto* c = dynamic_cast<Collider*>(comp.get());
    if (!c || !c->state().own || c->state().moved) continue;
    c->state().moved = true;
    moved.push_back(c);
  }
}

void PhysicsWorld::Impl::syncMoved() {
  // In the order they joined the world, as a sweep over every owned collider would: the
  // broadphase, and so the order contacts are solved in, depends on the order of updates.
  std::vector<Collider*> list;
  list.swap(moved);
  std::sort(list.begin(), list.end(),
            [](Collider* a, Collider* b) { return a->state().ownedOrder < b->state().ownedOrder; });
  for (Collider* c : list) {
    auto& st = c->state();
    st.moved = false;
    uint64_t v = c->transform().version();
    if (v == st.syncedVersion) continue;
    Vec3 p = c->shapeOrigin();
    Quat q = c->shapeRotation();
    // A non-finite pose is skipped and the object stays where Bullet last had it. The version is
    // recorded either way, so the pose is not tried again until the transform changes.
    if (p.finite() && q.finite()) {
      st.own->setWorldTransform(toBt(p, q));
      dynamics->updateSingleAabb(st.own.get());
    }
    st.syncedVersion = v;
  }
}

void PhysicsWorld::Impl::writePoses() {
  for (Rigidbody* rb : bodies) {
    auto& st = rb->state();
    // Kinematic bodies are left out because their transforms drive Bullet, not the reverse.
    if (!st.inWorld || rb->isKinematic) continue;
    const btTransform& t = rb->body_->getWorldTransform();
    Quat q = fromBt(t.getRotation());
    Vec3 p = fromBt(t.getOrigin()) - q * st.com;
    Transform& tr = rb->transform();
    tr.setPosition(p);
    tr.setRotation(q);
    st.syncedVersion = tr.version();
  }
}

// Produces the touching trigger pairs sorted and without repeats, which the merge in
// deliverTriggers() relies on.
void PhysicsWorld::Impl::collectTriggers(std::vector<Pair>& out) {
  out.clear();
  int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    if (np == 0) continue;
    const BodyTag* t0 = tagOf(m->getBody0());
    const BodyTag* t1 = tagOf(m->getBody1());
    if (!t0 || !t1 || !(t0->trigger || t1->trigger)) continue;
    for (int k = 0; k < np; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      // Bullet also keeps points for shapes that are near but still apart; a positive distance
      // means they do not touch yet.
      if (pt.getDistance() > 0) continue;
      auto side = [](const btCollisionObject* o, const BodyTag* t, int index) -> Collider* {
        if (t->kind == BodyTag::Own) return t->collider;
        auto* comp = static_cast<const btCompoundShape*>(o->getCollisionShape());
        if (index < 0 || index >= comp->getNumChildShapes()) return nullptr;
        return static_cast<Collider*>(comp->getChildShape(index)->getUserPointer());
      };
      Collider* a = side(m->getBody0(), t0, pt.m_index0);
      Collider* b = side(m->getBody1(), t1, pt.m_index1);
      if (!a || !b || a == b) continue;
      // Lower serial first, so colliders 7 and 3 give (3,7) whichever one Bullet lists first, and
      // the pair compares equal from step to step.
      if (a->serial() > b->serial()) std::swap(a, b);
      out.push_back({a, b});
    }
  }
  // Sorted by serial and not by address, so the event order does not depend on where the colliders
  // lie in memory.
  std::sort(out.begin(), out.end(), [](const Pair& x, const Pair& y) {
    return x.a->serial() != y.a->serial() ? x.a->serial() < y.a->serial() : x.b->serial() < y.b->serial();
  });
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

// Kind 0 is enter, 1 is stay, and the rest is exit. The call goes to the collider's own object and
// also to its body's object when that is a different one, so a script on the body hears its
// children's triggers.
void PhysicsWorld::Impl::deliver(int kind, Collider& self, Collider& other) {
  GameObject* objs[2] = {&self.gameObject(), nullptr};
  if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != objs[0]) objs[1] = &rb->gameObject();
  for (GameObject* o : objs) {
    if (!o || inDestroyedTree(*o)) continue;
    // Copied first, because a handler may add components to the object while the loop runs.
    std::vector<Component*> comps;
    for (const auto& c : o->components()) comps.push_back(c.get());
    for (Component* c : comps) {
      if (!c->awoken() || c->destroyed()) continue;
      if (kind == 0)
        c->onTriggerEnter(other);
      else if (kind == 1)
        c->onTriggerStay(other);
      else
        c->onTriggerExit(other);
    }
  }
}

void PhysicsWorld::Impl::deliverTriggers() {
  std::vector<Pair>& now = touching;
  collectTriggers(now);
  events.clear();
  // Exits queued since the last delivery go first. Their pairs have already left `current`, so the
  // merge below does not report them again.
  for (const Pair& p : pendingExits) events.push_back({2, p});
  pendingExits.clear();
  // Merge the two sorted lists into exits, enters and stays in pair order.
  auto less = [](const Pair& x, const Pair& y) {
    return x.a->serial() != y.a->serial() ? x.a->serial() < y.a->serial() : x.b->serial() < y.b->serial();
  };
  // With `current` holding pairs P and Q and `now` holding Q and R, in that order, this gives exit
  // P, stay Q, enter R.
  size_t i = 0, j = 0;
  while (i < current.size() || j < now.size()) {
    if (j >= now.size() || (i < current.size() && less(current[i], now[j]))) {
      events.push_back({2, current[i++]});
    } else if (i >= current.size() || less(now[j], current[i])) {
      events.push_back({0, now[j++]});
    } else {
      events.push_back({1, now[j]});
      ++i;
      ++j;
    }
  }
  // Swapped before the handlers run, so a collider they switch off has its pair removed from the
  // new list and its exit queued for the next step.
  current.swap(now);
  delivering = true;
  for (const Event& ev : events) {
    Collider& a = *ev.p.a;
    Collider& b = *ev.p.b;
    if (ev.kind != 2) {
      // A collider switched off by an earlier call of this batch is out: its exit is
      // queued for the next step instead.
      if (!a.state().inWorld || !b.state().inWorld) continue;
      // A handler can take a collider out and have it placed again within this batch, since
      // raycast() flushes. It is then in the world, but its old pair is gone and must not be
      // reported.
      if (std::find(current.begin(), current.end(), ev.p) == current.end()) continue;
    }
    deliver(ev.kind, a, b);
    deliver(ev.kind, b, a);
  }
  delivering = false;
}

// Returns the nearest accepted hit; `out` is left untouched on a miss. `exclude` leaves out a
// whole body along with the triggers riding on it.
bool PhysicsWorld::Impl::rayTest(const btVector3& from, const btVector3& to, unsigned mask, bool triggers,
                                 const Rigidbody* exclude, RayResult& out) {
  WorldRay cb;
  cb.from = from;
  cb.to = to;
  cb.mask = mask;
  cb.triggers = triggers;
  cb.exclude = exclude;
  dynamics->rayTest(from, to, cb);
  if (!cb.best.object) return false;
  out = cb.best;
  return true;
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>(*this)) {
  impl_->dynamics->setGravity(toBt(gravity_));
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(Vec3 g) {
  if (!g.finite()) {
    engine_.log().error("physics: refused a non-finite gravity " + toString(g));
    return;
  }
  gravity_ = g;
  impl_->dynamics->setGravity(toBt(g));
  // Each Bullet body keeps its own gravity, so it is written to the listed bodies directly,
  // including those Bullet would pass over.
  for (Rigidbody* rb : impl_->bodies)
    if (rb->bulletBody() && rb->useGravity && !rb->isKinematic) rb->bulletBody()->setGravity(toBt(g));
}

void PhysicsWorld::flush() { impl_->flush(); }

// Adding the same participant twice has no effect, so it gets each callback once. Only the pointer
// is stored: a participant must be removed before it dies.
void PhysicsWorld::addParticipant(PhysicsParticipant* p) {
  if (std::find(impl_->participants.begin(), impl_->participants.end(), p) == impl_->participants.end())
    impl_->participants.push_back(p);
}

void PhysicsWorld::removeParticipant(PhysicsParticipant* p) {
  auto& v = impl_->participants;
  v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

void PhysicsWorld::beginStep() {
  impl_->eachParticipant([](PhysicsParticipant& p) { p.stepBegin(); });
}

// Runs one step; the order matters. Poses are written before afterStep() so participants read the
// new transforms, and trigger events come last so handlers see the finished step.
void PhysicsWorld::physicsStep(float dt) {
  ++steps_;
  Impl& m = *impl_;
  m.flush();
  m.eachParticipant([dt](PhysicsParticipant& p) { p.beforeStep(dt); });
  // Participants may have moved or changed bodies in beforeStep(); this brings those changes into
  // the step about to run.
  m.flush();
  // With zero substeps Bullet takes one step of exactly dt and does not save up time or
  // interpolate between steps.
  m.dynamics->stepSimulation(dt, 0, dt);
  m.writePoses();
  m.eachParticipant([dt](PhysicsParticipant& p) { p.afterStep(dt); });
  m.deliverTriggers();
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 dir, float maxDistance, RaycastHit& hit, unsigned layerMask,
                           bool hitTriggers) {
  hit = RaycastHit{};
  if (!origin.finite() || !dir.finite() || std::isnan(maxDistance)) return false;
  float len = dir.length();
  if (len < 1e-12f || maxDistance <= 0) return false;
  Vec3 d = dir / len;
  // An infinite or very long ray is cut to 1e5, because the end point must be a finite position.
  float dist = std::isinf(maxDistance) ? 1e5f : std::min(maxDistance, 1e5f);
  // Brings in changes made since the last step, so the ray tests the scene as the transforms show
  // it now.
  impl_->flush();
  btVector3 from = toBt(origin), to = toBt(origin + d * dist);
  Impl::RayResult r;
  if (!impl_->rayTest(from, to, layerMask, hitTriggers, nullptr, r)) return false;
  hit.point = fromBt(r.point);
  hit.normal = fromBt(r.normal.length2() > 0 ? r.normal.normalized() : r.normal);
  // The fraction refers to the shortened ray: a hit at 0.2 of a ray of length 50 is 10 away. The
  // direction was normalised, so its original length plays no part.
  hit.distance = r.fraction * dist;
  hit.collider = r.collider;
  hit.object = &r.collider->gameObject();
  hit.body = r.collider->attachedRigidbody();
  return true;
}

}  // namespace mh
