/*
 * Passes a component's requests on to its engine, which holds the hook lists, delayed calls and
 * routines.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace mh {

Component::~Component() { Slots::release(slot_); }

SlotId slotOf(const Component* c) { return c->slotId(); }

Transform& Component::transform() const { return object_->transform(); }
Engine& Component::engine() const { return object_->engine(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  // Set before the engine is told: componentEnabledChanged reads it to choose between enabling and
  // disabling.
  enabled_ = on;
  if (object_) {
    engine().sceneChanged();
    engine().componentEnabledChanged(*this);
  }
}

// Can stay true after destroy(), since destroyed_ is set only when the destroy queue is flushed.
bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

void Component::invoke(const std::string& operation, float seconds) { engine().invoke(*this, operation, seconds); }
bool Component::isInvoking(const std::string& operation) const { return engine().isInvoking(*this, operation); }
void Component::cancelInvoke() { engine().cancelInvoke(*this); }
// Disabling the component leaves its routines running; deactivating its object stops them.
void Component::startRoutine(Routine routine) { engine().startRoutine(*this, std::move(routine)); }
void Component::stopAllRoutines() { engine().stopRoutines(*this); }

}  // namespace mh
