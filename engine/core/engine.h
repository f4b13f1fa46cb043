// The engine: owns the scene objects, runs the frame (docs/frame_order.md), and holds the
// per-engine services (time, log, random numbers, the component registry, the systems such
// as physics, input, prefs and the renderer). There is no global engine: tests make one
// per case.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/assert.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/main_queue.h"
#include "engine/core/random.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"

namespace mh {

// A part of the engine that takes part in the frame: input, physics, prefs, the renderer.
// Hooks run in the order the systems were added; a host adds them all in frame order in one
// place (docs/frame_order.md), so no component's first question decides where one runs.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void beginFrame() {}               // input phase
  virtual void beginStep() {}                // each physics step, before its fixedUpdate calls
  virtual void physicsStep(float /*dt*/) {}  // after the fixedUpdate calls of one step
  virtual void render() {}
  virtual void endFrame() {}  // after destroys and scene loads
  virtual void objectDestroyed(GameObject&) {}
};

// Builds the objects of a named scene into the engine. The engine calls it at the end of a
// frame that asked for the scene; it returns false and says why when the scene is missing
// or malformed (then nothing of it is kept).
using SceneBuilder = std::function<bool(Engine&, const std::string& name, std::string& error)>;

// Named physics layers (up to 32): "Default" is 0; other names get the next free index the
// first time a scene names them.
class Layers {
 public:
  Layers();
  int index(const std::string& name);  // adds unknown names; -1 when all 32 are used
  int find(const std::string& name) const;
  const std::string& name(int index) const;
  unsigned mask(const std::vector<std::string>& names);

 private:
  std::vector<std::string> names_;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Time& time() { return time_; }
  Log& log() { return log_; }
  Random& random() { return random_; }
  Registry& registry() { return registry_; }
  Layers& layers() { return layers_; }

  // ---- systems ----
  // One system of each type; its hooks run after those of the systems added before it.
  template <class T, class... Args>
  T& addSystem(Args&&... args);
  template <class T>
  T* findSystem() const;  // null when the engine runs without one
  // One the engine cannot run without: asking for a system nobody added is a host's bug
  // (systems are never made on first use, which would run their hooks in asking order).
  template <class T>
  T& system() const;
  const std::vector<std::unique_ptr<EngineSystem>>& systems() const { return systems_; }  // in frame order

  // ---- the frame ----
  // Runs one frame of `unscaledDt` seconds.
  void frame(float unscaledDt);
  // Runs frames of 1/60 s.
  void runFrames(int count, float dt = 1.0f / 60.0f);
  bool quitRequested() const { return quit_; }
  void requestQuit() { quit_ = true; }

  // ---- events from other threads ----
  // A poster other threads keep: what they post runs on the main thread in the next frame,
  // right after input (docs/frame_order.md). Posting once the engine is gone is safe and
  // drops the closure.
  MainQueue mainQueue() const { return mainQueue_.poster(); }

  // ---- objects ----
  GameObject& createObject(const std::string& name, GameObject* parent = nullptr);
  // A deep copy of the original with its described fields; references into the copied
  // subtree point at the copies. Created and enabled at once when active.
  GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);
  // The same, placed at a world pose before its components are created, so a body or a
  // collider on the copy starts there (an anchor stake dropped where the player tapped).
  GameObject& instantiate(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent = nullptr);
  void destroy(GameObject& obj);  // at the end of the frame
  void destroy(Component& c);
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

  // Active objects only. A name with a '/' is a path from a root ("/Menu/Play" or "Menu/Play").
  GameObject* find(const std::string& nameOrPath) const;
  GameObject* findWithTag(const std::string& tag) const;
  std::vector<GameObject*> findObjectsWithTag(const std::string& tag) const;
  // Any object, active or not, by a path from a root.
  GameObject* findPath(const std::string& path) const;
  // In scene order. A scan's result is kept until the scene next changes (see sceneRevision),
  // so a component that asks every frame pays for the walk only when something changed.
  template <class T>
  T* findObjectOfType() const;  // first active and enabled
  template <class T>
  std::vector<T*> findObjectsOfType() const;
  Component* findComponentByClass(const std::string& className) const;
  // Calls fn for every object, depth-first in scene order.
  void forEachObject(const std::function<void(GameObject&)>& fn, bool activeOnly = false) const;

  // ---- scenes ----
  void setSceneBuilder(SceneBuilder b) { sceneBuilder_ = std::move(b); }
  void loadScene(const std::string& name);  // at the end of this frame
  // Loads at once (outside a frame: start-up, tests). False and an error when it fails.
  bool loadSceneNow(const std::string& name, std::string* error = nullptr);
  const std::string& sceneName() const { return sceneName_; }
  // Scenes loaded so far (reloading the same scene counts too): systems that act once per
  // scene change compare it with what they saw last.
  std::uint64_t sceneLoads() const { return sceneLoads_; }
  const std::string& lastSceneError() const { return sceneError_; }
  // For builders: objects made between begin and end are created and enabled together
  // at end, all awake/onEnable calls before any start.
  void beginBuild();
  void endBuild(const std::vector<GameObject*>& newRoots);
  bool building() const { return buildDepth_ > 0; }

  // ---- delayed calls and routines ----
  void invoke(Component& c, const std::string& operation, float seconds);
  bool isInvoking(const Component& c, const std::string& operation) const;
  void cancelInvoke(const Component& c);
  void startRoutine(Component& c, Routine r);
  void stopRoutines(const Component& c);

  // Calls an operation by name on a component; false and a log line when it has none.
  bool callAction(Component& c, const std::string& operation, const FieldValue* arg = nullptr);

  // ---- used by GameObject and Component ----
  uint64_t nextObjectId() { return ++lastId_; }
  void objectActivated(GameObject& obj);
  void objectDeactivated(GameObject& obj);
  void componentAdded(Component& c);
  void componentEnabledChanged(Component& c);
  bool inFrame() const { return inFrame_; }
  void tagAdded(GameObject& obj);
  void tagRemoved(GameObject& obj);
  // Bumped by every change a scan by type could see: an object made, freed, moved in the
  // tree, switched on or off, marked for destroy; a component added, removed, enabled,
  // disabled or destroyed.
  uint64_t sceneRevision() const { return sceneRevision_; }
  // An engine nobody sees or hears (a ghost's twin) gives components of looks-only classes
  // no fixedUpdate, update or lateUpdate from the next time they are enabled; set it before
  // the first scene.
  void skipLooks(bool skip) { skipLooks_ = skip; }
  void sceneChanged() { ++sceneRevision_; }

 private:
  struct DelayedCall {
    Handle<Component> target;
    std::string operation;
    double due;
    uint64_t seq;
  };
  struct RunningRoutine {
    Handle<Component> owner;
    Routine routine;
    double due = 0;
    long long resumeFrame = 0;
    bool stopped = false;
  };

  Time time_;
  Log log_;
  Random random_;
  Registry registry_;
  Layers layers_;
  MainQueueOwner mainQueue_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::unordered_map<std::type_index, EngineSystem*> systemByType_;

  // Every live object by its tag, in no order ("Untagged" is left out: it is the tag of
  // nearly everything and looked up by nobody). Declared before the objects so it outlives them.
  std::unordered_map<std::string, std::vector<GameObject*>> tagged_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  // Running components (onEnable'd) whose class has the hook, one list per every-step and
  // every-frame hook, in enable order; nulls compacted at the end of the frame.
  std::vector<Component*> hookLists_[3];
  std::vector<Component*> startQueue_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::vector<DelayedCall> delayed_;
  std::vector<std::unique_ptr<RunningRoutine>> routines_;
  std::vector<GameObject*> buildRoots_;
  // The last scan by type of each class asked for, and the scene revision it was made at;
  // the pointers are T* (the key's class) stored untyped.
  struct TypeScan {
    uint64_t revision = 0;
    bool made = false;
    std::vector<void*> found;
  };
  mutable std::unordered_map<std::type_index, TypeScan> scans_;
  uint64_t sceneRevision_ = 0;
  bool skipLooks_ = false;
  template <class T>
  const std::vector<void*>& scanOf() const;
  uint64_t lastId_ = 0;
  uint64_t invokeSeq_ = 0;
  int buildDepth_ = 0;
  bool inFrame_ = false;
  bool quit_ = false;
  bool runningDirty_ = false;

  SceneBuilder sceneBuilder_;
  std::string sceneName_;
  std::uint64_t sceneLoads_ = 0;
  std::string pendingScene_;
  bool scenePending_ = false;
  std::string sceneError_;

  GameObject& instantiateImpl(const GameObject& original, GameObject* parent, const Vec3* position,
                              const Quat* rotation);
  void activateTree(GameObject& obj);
  void deactivateTree(GameObject& obj);
  void enableComponent(Component& c);
  void disableComponent(Component& c);
  void runStarts();
  void runDelayedAndRoutines();
  void flushDestroys();
  void destroyNow(GameObject& obj);
  void markSubtree(GameObject& obj);
  void destroyComponentNow(Component& c);
  void unloadScene();
  void compactRunning();
  void purgeRoutines();
  void scheduleRoutine(RunningRoutine& r);
  void callHook(int list, void (Component::*hook)());
  bool doLoadScene(const std::string& name, std::string& error);
  std::vector<GameObject*> activeTagged(const std::string& tag) const;
  void releaseObjects(const std::vector<GameObject*>& gone);
  [[noreturn]] static void missingSystem(const char* type);
  friend class GameObject;
  friend class Transform;
};

// ---- templates ----

template <class T, class... Args>
T& Engine::addSystem(Args&&... args) {
  MH_ASSERT(!findSystem<T>(), "a system of this type was added twice");
  auto sys = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *sys;
  systemByType_[typeid(T)] = sys.get();
  systems_.push_back(std::move(sys));
  return ref;
}

template <class T>
T* Engine::findSystem() const {
  auto it = systemByType_.find(typeid(T));
  return it == systemByType_.end() ? nullptr : static_cast<T*>(it->second);
}

template <class T>
T& Engine::system() const {
  T* s = findSystem<T>();
  if (!s) missingSystem(typeid(T).name());
  return *s;
}

template <class T>
const std::vector<void*>& Engine::scanOf() const {
  TypeScan& scan = scans_[typeid(T)];
  if (scan.made && scan.revision == sceneRevision_) return scan.found;
  scan.found.clear();
  for (const auto& r : roots_) {
    if (!r->activeInHierarchy() || r->destroyed()) continue;
    for (T* c : r->getComponentsInChildren<T>(false))
      if (c->isActiveAndEnabled()) scan.found.push_back(c);
  }
  scan.made = true;
  scan.revision = sceneRevision_;
  return scan.found;
}

template <class T>
T* Engine::findObjectOfType() const {
  const std::vector<void*>& found = scanOf<T>();
  return found.empty() ? nullptr : static_cast<T*>(found.front());
}

template <class T>
std::vector<T*> Engine::findObjectsOfType() const {
  const std::vector<void*>& found = scanOf<T>();
  std::vector<T*> out;
  out.reserve(found.size());
  for (void* c : found) out.push_back(static_cast<T*>(c));
  return out;
}

template <class T>
T* GameObject::addComponent() {
  const TypeInfo& type = engine_.registry().of<T>();
  return static_cast<T*>(attach(std::unique_ptr<Component>(new T()), type));
}

}  // namespace mh
