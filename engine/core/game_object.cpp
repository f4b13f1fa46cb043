/*
 * Keeps the tree of scene objects and works out their world poses. Each object is owned by its
 * parent's child list or by the engine's root list, with a raw pointer back up. Transforms store
 * local values only: world values are computed by walking up the parents, and world setters
 * convert to local before storing. Pose writes end in a version bump that also notifies watchers,
 * while changes to tree, tags, components or activity are passed on to the engine, whose cached
 * scans depend on hearing of them.
 */
#include "engine/core/game_object.h"

#include "engine/core/assert.h"
#include "engine/core/engine.h"

namespace mh {

// ---- Transform ----

void Transform::touched() {
  // Children's world poses change with ours; their caches read version() through the chain,
  // or hear it from here when they asked to.
  ++version_;
  if (watchedBelow_ > 0) tellWatchers();
}

// watchedBelow_ counts the watchers in this whole subtree, our own included. With our own watcher
// and a count of 1 the walk stops here; with a count of 3 two more sit below, and only branches
// with a nonzero count are entered.
void Transform::tellWatchers() {
  if (watcher_) watcher_->transformChanged(*this);
  if (watchedBelow_ == (watcher_ ? 1 : 0)) return;
  for (const auto& c : owner_.children_)
    if (c->transform_.watchedBelow_ > 0) c->transform_.tellWatchers();
}

// Starts at the parent: callers handle this transform's own count themselves.
void Transform::addWatchedToAncestors(int delta) {
  for (GameObject* p = owner_.parent_; p; p = p->parent_) p->transform_.watchedBelow_ += delta;
}

void Transform::setWatcher(TransformWatcher* w) {
  MH_ASSERT(!w || !watcher_ || w == watcher_, "a transform has one watcher at most");
  // Setting a first watcher gives 1, setting the same one again 0, clearing it -1, so repeated
  // calls keep the counts right.
  int delta = (w ? 1 : 0) - (watcher_ ? 1 : 0);
  watcher_ = w;
  watchedBelow_ += delta;
  addWatchedToAncestors(delta);
}

// While the chain of parents stays the same, a change to any link raises the sum: versions 2 and 3
// give 5, and touching either gives 6.
uint64_t Transform::version() const {
  uint64_t v = version_;
  for (GameObject* p = owner_.parent_; p; p = p->parent_) v += p->transform_.version_;
  return v;
}

void Transform::setLocalPosition(Vec3 p) {
  localPosition_ = p;
  touched();
}
void Transform::setLocalRotation(Quat q) {
  // rotate() multiplies onto the stored value, so normalizing on each write keeps rounding errors
  // from building up.
  localRotation_ = q.normalized();
  touched();
}
void Transform::setLocalScale(Vec3 s) {
  localScale_ = s;
  touched();
}

Vec3 Transform::position() const {
  GameObject* p = owner_.parent_;
  if (!p) return localPosition_;
  return p->transform_.transformPoint(localPosition_);
}

Quat Transform::rotation() const {
  GameObject* p = owner_.parent_;
  if (!p) return localRotation_;
  return p->transform_.rotation() * localRotation_;
}

// Local scales are combined without regard to rotation, so skew under a rotated, unevenly scaled
// parent is not represented.
Vec3 Transform::lossyScale() const {
  GameObject* p = owner_.parent_;
  if (!p) return localScale_;
  return scale(p->transform_.lossyScale(), localScale_);
}

Vec3 Transform::transformPoint(Vec3 local) const { return position() + rotation() * scale(lossyScale(), local); }

// Undoes transformPoint in reverse order: position, rotation, scale. With position 10, scale 2 and
// no rotation, world x 14 gives 4, then 2. An axis of zero scale yields 0 instead of a division by
// zero.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
  Vec3 d = rotation().inverse() * (world - position());
  Vec3 s = lossyScale();
  return {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, s.z != 0 ? d.z / s.z : 0};
}

void Transform::setPosition(Vec3 p) {
  GameObject* par = owner_.parent_;
  setLocalPosition(par ? par->transform_.inverseTransformPoint(p) : p);
}

void Transform::setRotation(Quat q) {
  GameObject* par = owner_.parent_;
  setLocalRotation(par ? par->transform_.rotation().inverse() * q : q);
}

void Transform::rotate(Vec3 e) { setLocalRotation(localRotation_ * Quat::fromEuler(e)); }

void Transform::lookAt(Vec3 target, Vec3 up) {
  Vec3 d = target - position();
  // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
  // is.
  if (d.sqrLength() < 1e-12f) return;
  setRotation(Quat::lookRotation(d, up));
}

Mat4 Transform::localToWorld() const { return Mat4::trs(position(), rotation(), lossyScale()); }

GameObject* Transform::parent() const { return owner_.parent_; }

int Transform::childCount() const { return static_cast<int>(owner_.children_.size()); }

GameObject& Transform::child(int index) const {
  MH_ASSERT(index >= 0 && index < childCount(), "child index out of range");
  return *owner_.children_[static_cast<size_t>(index)];
}

// Looks at direct children only, one path part per level, and finds inactive ones too. If the rest
// of "A/B" is missing under the first A, the next sibling named A is tried.
GameObject* Transform::find(const std::string& nameOrPath) const {
  auto slash = nameOrPath.find('/');
  std::string head = nameOrPath.substr(0, slash);
  for (const auto& c : owner_.children_) {
    if (c->destroyPending_ || c->name != head) continue;
    if (slash == std::string::npos) return c.get();
    if (GameObject* g = c->transform_.find(nameOrPath.substr(slash + 1))) return g;
  }
  return nullptr;
}

void Transform::setParent(GameObject* newParent, bool worldStays) {
  GameObject& me = owner_;
  if (newParent == me.parent_) return;
  for (GameObject* p = newParent; p; p = p->parent_) MH_ASSERT(p != &me, "an object cannot become its own descendant");
  // Must be read before parent_ changes, since both walk up through it. Scale is not carried over,
  // so world scale may change even with worldStays.
  Vec3 wp = position();
  Quat wr = rotation();
  Engine& e = me.engine_;
  bool wasActive = me.activeInHierarchy_;

  // Holds the object between the two lists; erasing its entry without this would delete it.
  std::unique_ptr<GameObject> owned;
  if (me.parent_) {
    auto& sib = me.parent_->children_;
    for (auto it = sib.begin(); it != sib.end(); ++it)
      if (it->get() == &me) {
        owned = std::move(*it);
        sib.erase(it);
        break;
      }
  } else {
    auto& roots = e.roots_;
    for (auto it = roots.begin(); it != roots.end(); ++it)
      if (it->get() == &me) {
        owned = std::move(*it);
        roots.erase(it);
        break;
      }
  }
  MH_ASSERT(owned != nullptr, "object not found under its parent");
  e.sceneChanged();
  // The subtree's watchers leave the old ancestors before parent_ changes and join the new ones
  // after, because the helper follows parent_.
  addWatchedToAncestors(-watchedBelow_);
  me.parent_ = newParent;
  addWatchedToAncestors(watchedBelow_);
  if (newParent) {
    newParent->children_.push_back(std::move(owned));
    me.keep_ = false;
  } else {
    e.roots_.push_back(std::move(owned));
  }
  if (worldStays) {
    setPosition(wp);
    setRotation(wr);
  } else {
    // The local values are unchanged, but the new parent alters the world pose, so caches and
    // watchers must still hear of it.
    touched();
  }
  bool nowActive = me.activeSelf_ && (!newParent || newParent->activeInHierarchy_);
  if (nowActive != wasActive && !e.building()) {
    if (nowActive)
      e.activateTree(me);
    else
      e.deactivateTree(me);
  } else if (e.building()) {
    // During a build nothing is activated here; that waits for endBuild.
    me.activeInHierarchy_ = false;
  }
  // Bumped again because watchers or activation may have run a scan since the first bump, and it
  // would otherwise stay cached.
  e.sceneChanged();
}

// ---- ObjectTag ----

ObjectTag& ObjectTag::operator=(std::string value) {
  if (value == value_) return *this;
  Engine& e = owner_.engine_;
  // Takes only the object, so it has to run while the old tag is still in place.
  e.tagRemoved(owner_);
  value_ = std::move(value);
  e.tagAdded(owner_);
  return *this;
}

// ---- GameObject ----

GameObject::GameObject(Engine& engine, std::string n)
    : name(std::move(n)), engine_(engine), transform_(*this), id_(engine.nextObjectId()) {
  engine_.tagAdded(*this);
}

GameObject::~GameObject() {
  engine_.tagRemoved(*this);
  // Children first, then our components: a child's onDestroy may still look at us.
  children_.clear();
  components_.clear();
  // Cached scans hold raw component pointers, so the revision moves once these are freed.
  engine_.sceneChanged();
  // A watcher that did not stop leaves no count behind in the ancestors that live on.
  transform_.addWatchedToAncestors(-transform_.watchedBelow_);
  Slots::release(slot_);
}

SlotId slotOf(const GameObject* o) { return o->slotId(); }

// During a build, or under an inactive parent, only the object's own flag changes and the engine
// is not called.
void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (engine_.building()) return;
  bool parentActive = !parent_ || parent_->activeInHierarchy_;
  if (!parentActive) return;
  if (active)
    engine_.activateTree(*this);
  else
    engine_.deactivateTree(*this);
}

// The owner and type are set, and the revision bumped, before the engine is told, so whatever it
// does there sees a complete component and a fresh scan.
Component* GameObject::attach(std::unique_ptr<Component> c, const TypeInfo& type) {
  c->object_ = this;
  c->type_ = &type;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  engine_.sceneChanged();
  engine_.componentAdded(*raw);
  return raw;
}

Component* GameObject::addComponent(const TypeInfo& type) {
  MH_ASSERT(type.create != nullptr, "this component class cannot be made by name");
  return attach(type.create(), type);
}

Component* GameObject::getComponent(const std::string& className) const {
  for (const auto& c : components_)
    if (!c->destroyed() && c->className() == className) return c.get();
  return nullptr;
}

// Same-named siblings share a path, so it does not identify an object uniquely.
std::string GameObject::path() const {
  if (!parent_) return "/" + name;
  return parent_->path() + "/" + name;
}

void GameObject::keepAcrossScenes() {
  // Only a root survives a load; like a component engine, a child asks for its root.
  GameObject* root = this;
  while (root->parent_) root = root->parent_;
  // The mark sits on the root alone: a child later detached from it does not take the mark along,
  // and a marked root loses it when given a parent.
  root->keep_ = true;
}

}  // namespace mh
