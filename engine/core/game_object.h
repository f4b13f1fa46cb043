// Scene objects: a tree of named, tagged objects with a transform and components.
// An object is active in the hierarchy when it and every ancestor are active. Objects
// and their components are owned by the engine (roots) and by their parents (children).
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace mh {

class Engine;
class GameObject;
class Transform;

// Told, inside the setter, each time a watched transform's world pose may have changed:
// its own local pose or scale, an ancestor's, or its parent. A cache of many world poses
// (the physics' static colliders) hears of the few that moved instead of polling them all.
// It must not change transforms or the tree from inside the call.
class TransformWatcher {
 public:
  virtual void transformChanged(Transform& t) = 0;

 protected:
  ~TransformWatcher() = default;
};

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return localRotation_.euler(); }
  void setLocalPosition(Vec3 p);
  void setLocalRotation(Quat q);
  void setLocalScale(Vec3 s);
  void setLocalEulerAngles(Vec3 e) { setLocalRotation(Quat::fromEuler(e)); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return rotation().euler(); }
  Vec3 lossyScale() const;
  void setPosition(Vec3 p);
  void setRotation(Quat q);
  void setEulerAngles(Vec3 e) { setRotation(Quat::fromEuler(e)); }

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }
  void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
  void rotate(Vec3 eulerDegrees);  // about the local axes
  void lookAt(Vec3 worldTarget, Vec3 up = Vec3::up());
  Mat4 localToWorld() const;

  GameObject* parent() const;
  // Moves the object under a new parent (null: a root). With worldStays the world pose
  // is kept, else the local pose.
  void setParent(GameObject* parent, bool worldStays = true);
  int childCount() const;
  GameObject& child(int index) const;
  // A direct child by name, or a path of names "a/b"; sees inactive children too.
  GameObject* find(const std::string& nameOrPath) const;
  GameObject& gameObject() const { return owner_; }

  // Bumped on every change of this transform or an ancestor's: caches (the physics
  // body, the renderer) compare it to tell that somebody moved the object.
  uint64_t version() const;

  // One watcher at most; null stops watching. The watcher must stop before it goes away.
  void setWatcher(TransformWatcher* w);
  TransformWatcher* watcher() const { return watcher_; }

 private:
  friend class GameObject;
  GameObject& owner_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::one();
  uint64_t version_ = 0;
  TransformWatcher* watcher_ = nullptr;
  int watchedBelow_ = 0;  // watched transforms in this subtree, this one included
  void touched();
  void tellWatchers();
  void addWatchedToAncestors(int delta);
};

// An object's tag. Reads like a string; assigning it tells the engine, whose index by tag
// makes a lookup by tag cost the objects carrying it rather than the whole scene.
class ObjectTag {
 public:
  explicit ObjectTag(GameObject& owner) : owner_(owner) {}
  ObjectTag(const ObjectTag&) = delete;
  ObjectTag& operator=(const ObjectTag& other) { return *this = other.value_; }
  ObjectTag& operator=(std::string value);
  ObjectTag& operator=(const char* value) { return *this = std::string(value); }

  const std::string& str() const { return value_; }
  operator const std::string&() const { return value_; }
  bool empty() const { return value_.empty(); }
  friend bool operator==(const ObjectTag& t, std::string_view s) { return t.value_ == s; }
  friend std::ostream& operator<<(std::ostream& os, const ObjectTag& t) { return os << t.value_; }
  friend std::string operator+(const std::string& a, const ObjectTag& t) { return a + t.value_; }
  friend std::string operator+(const ObjectTag& t, const std::string& b) { return t.value_ + b; }

 private:
  friend class GameObject;
  friend class Engine;
  GameObject& owner_;
  std::string value_ = "Untagged";
  size_t slot_ = 0;  // this object's place in the engine's list for its tag
};

// What an object builds of itself the first time it is switched on (a scene instance: the
// components and children of a file of their own). The engine runs it once, inside a build
// bracket, as the object becomes active in the hierarchy and before any of its components
// wake; what it makes then wakes with the object. An object destroyed first never builds it.
class DeferredContent {
 public:
  virtual ~DeferredContent() = default;
  virtual void build(GameObject& owner) = 0;
};

class GameObject {
 public:
  GameObject(Engine& engine, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  std::string name;
  ObjectTag tag{*this};
  int layer = 0;

  Engine& engine() const { return engine_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  uint64_t id() const { return id_; }
  SlotId slotId() const { return slot_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Applied at once: awake / onEnable / onDisable of the subtree run inside this call.
  void setActive(bool active);
  bool destroyed() const { return destroyPending_; }

  template <class T>
  T* addComponent();
  Component* addComponent(const TypeInfo& type);
  template <class T>
  T* getComponent() const;
  template <class T>
  T* getComponentInParent() const;  // this object first, then its ancestors
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;  // this object first
  template <class T>
  std::vector<T*> getComponents() const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  Component* getComponent(const std::string& className) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // The path from the scene root: "/Menu/Garage/PlayButton".
  std::string path() const;
  // Marks a root object to survive scene loads (with its children).
  void keepAcrossScenes();
  bool keptAcrossScenes() const { return keep_; }
  // Content built on the first switch-on (see DeferredContent); null once built, or if none.
  void setDeferredContent(std::unique_ptr<DeferredContent> content) { deferred_ = std::move(content); }
  DeferredContent* deferredContent() const { return deferred_.get(); }

  // Engine bookkeeping.
  const std::vector<std::unique_ptr<GameObject>>& childrenOwned() const { return children_; }
  GameObject* parentObject() const { return parent_; }

 private:
  friend class Transform;
  friend class Engine;
  friend class ObjectTag;
  Engine& engine_;
  Transform transform_;
  uint64_t id_;
  SlotId slot_ = Slots::acquire();  // handles to this object read as absent once it is freed
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyPending_ = false;
  bool keep_ = false;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::unique_ptr<DeferredContent> deferred_;

  Component* attach(std::unique_ptr<Component> c, const TypeInfo& type);
};

// ---- templates ----

template <class T>
T* findComponentOn(GameObject* obj) {
  return obj ? obj->getComponent<T>() : nullptr;
}
template <class T>
T* findComponentOn(const Handle<GameObject>& obj) {
  return findComponentOn<T>(obj.get());
}

template <class T>
T* GameObject::getComponent() const {
  for (const auto& c : components_)
    if (!c->destroyed())
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (!c->destroyed())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (T* t = o->getComponent<T>()) return t;
  return nullptr;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = getComponent<T>()) return t;
  for (const auto& ch : children_)
    if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (T* t : getComponents<T>()) out.push_back(t);
  for (const auto& ch : children_)
    for (T* t : ch->getComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

}  // namespace mh
