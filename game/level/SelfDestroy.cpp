/*
 * Blanks the Image beside it whenever it is enabled and registers deactivate() as an action that
 * scene data can call by name.
 */
#include "game/level/SelfDestroy.h"

#include "engine/ui/ui.h"

namespace game {

void SelfDestroy::describe(mh::TypeBuilder<SelfDestroy>& t) { t.action("deactivate", &SelfDestroy::deactivate); }

std::string SelfDestroy::validate() const {
  if (!gameObject().getComponent<mh::Image>()) return "its object carries no Image to fade";
  return {};
}

void SelfDestroy::onEnable() {
  // Red, green and blue are zeroed as well as alpha, so the image stays black until something sets
  // its colour.
  if (auto* img = gameObject().getComponent<mh::Image>()) img->color = mh::Color{0, 0, 0, 0};
}

void SelfDestroy::deactivate() { gameObject().setActive(false); }

}  // namespace game
