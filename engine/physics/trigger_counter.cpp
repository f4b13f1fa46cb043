/*
 * Tallies the entries and exits of other colliders, both passed through the same tag test, into
 * fields that describe() registers by name.
 */
#include "engine/physics/trigger_counter.h"

#include "engine/physics/colliders.h"

namespace mh {

void TriggerCounter::describe(TypeBuilder<TriggerCounter>& t) {
  t.field("onlyTag", &TriggerCounter::onlyTag);
  t.field("enterCount", &TriggerCounter::enterCount);
  t.field("exitCount", &TriggerCounter::exitCount);
  t.field("inside", &TriggerCounter::inside);
  t.field("lastEntered", &TriggerCounter::lastEntered);
}

bool TriggerCounter::counts(const Collider& other) const {
  return onlyTag.empty() || other.gameObject().tag == onlyTag;
}

void TriggerCounter::onTriggerEnter(Collider& other) {
  if (!counts(other)) return;
  ++enterCount;
  ++inside;
  lastEntered = other.gameObject().name;
  engine().log().info(gameObject().name + " entered by " + other.gameObject().name);
}

void TriggerCounter::onTriggerExit(Collider& other) {
  if (!counts(other)) return;
  ++exitCount;
  // Stops at zero: an exit whose entry was not counted, say because onlyTag changed in between,
  // leaves 0 rather than -1.
  if (inside > 0) --inside;
}

}  // namespace mh
