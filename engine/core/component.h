// The behaviour base: every component of the engine and of the game derives from it.
//
// When the hooks run (docs/frame_order.md has the whole frame):
//   awake        once, the first time the object is active in the hierarchy, even when the
//                component itself is disabled. Objects never active are never awoken.
//   onEnable     each time the component becomes active and enabled.
//   start        once, before the component's first update (only once it is enabled).
//   fixedUpdate  every physics step (1/60 s of scaled time), once started.
//   update       every frame, once started.
//   lateUpdate   every frame after all updates, delayed calls and routines.
//   onTrigger*   after a physics step, for trigger contacts; delivered to disabled
//                components too (as long as they were awoken).
//   onDisable    when it stops being active and enabled, also on destroy and scene unload.
//   onDestroy    when destroyed (deferred to the end of the frame), if it was awoken.
// Hooks may activate and deactivate objects (applied at once) and destroy objects or
// load scenes (both applied at the end of the frame).
#pragma once

#include <memory>
#include <string>

#include "engine/core/reflect.h"
#include "engine/core/routine.h"

namespace mh {

class Engine;
class GameObject;
class Transform;
class Collider;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  Engine& engine() const;
  const TypeInfo& typeInfo() const { return *type_; }
  const std::string& className() const { return type_->name; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;

  // Scene-load validation beyond field types: an empty string means valid.
  virtual std::string validate() const { return {}; }

  // Calls this component's own operation by name after `seconds` of scaled time. It runs
  // also while the component is disabled or its object inactive, never once destroyed.
  void invoke(const std::string& operation, float seconds);
  bool isInvoking(const std::string& operation) const;
  void cancelInvoke();
  // Starts a routine; it runs until its first wait at once, then once per frame.
  void startRoutine(Routine routine);
  void stopAllRoutines();

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

  // Engine bookkeeping.
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  bool running() const { return running_; }
  bool destroyed() const { return destroyed_; }
  SlotId slotId() const { return slot_; }

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool running_ = false;  // between onEnable and onDisable
  bool destroyed_ = false;
  bool destroyPending_ = false;
  bool startQueued_ = false;
  size_t hookIndex_[3] = {0, 0, 0};  // places in the engine's hook lists while running_
  unsigned hookMask_ = 0;            // the lists it is in while running_
  SlotId slot_ = Slots::acquire();   // handles to this component read as absent once it is freed
};

}  // namespace mh
