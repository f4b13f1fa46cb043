#include "game/level/finishparticlescript.h"

#if __has_include("engine/physics/colliders.h")
#include "engine/physics/colliders.h"
#define MH_HAVE_COLLIDER 1
#endif

namespace game {

void finishparticlescript::describe(mh::TypeBuilder<finishparticlescript>& t) {
  t.field("partical", &finishparticlescript::partical);
}

std::string finishparticlescript::validate() const {
  for (size_t k = 0; k < partical.size(); ++k)
    if (!partical[k]) return "partical[" + std::to_string(k) + "] is not set";
  return {};
}

void finishparticlescript::start() {
  for (mh::GameObject* p : partical) p->setActive(false);
}

#ifdef MH_HAVE_COLLIDER
void finishparticlescript::onTriggerEnter(mh::Collider& other) { arrived(other.gameObject()); }
#endif

void finishparticlescript::arrived(mh::GameObject& other) {
  if (other.name != kHitchName) return;
  for (mh::GameObject* p : partical) p->setActive(true);
}

}  // namespace game
