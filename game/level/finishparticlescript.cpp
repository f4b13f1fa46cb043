/*
 * Switches a list of effect objects off at start and on again when the hitch collider arrives.
 */
#include "game/level/finishparticlescript.h"

#include "engine/physics/colliders.h"

namespace game {

void finishparticlescript::describe(mh::TypeBuilder<finishparticlescript>& t) {
  t.field("partical", &finishparticlescript::partical);
}

std::string finishparticlescript::validate() const {
  // start() and arrived() use the handles without checking them, so an unset entry has to be
  // reported here, with its index.
  for (size_t k = 0; k < partical.size(); ++k)
    if (!partical[k]) return "partical[" + std::to_string(k) + "] is not set";
  return {};
}

void finishparticlescript::start() {
  for (const auto& p : partical) p->setActive(false);
}

void finishparticlescript::onTriggerEnter(mh::Collider& other) { arrived(other.gameObject()); }

void finishparticlescript::arrived(mh::GameObject& other) {
  if (other.name != kHitchName) return;
  for (const auto& p : partical) p->setActive(true);
}

}  // namespace game
