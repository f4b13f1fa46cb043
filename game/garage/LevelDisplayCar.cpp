/*
 * Turns the stored upgrade count into a label that starts at one: 0 upgrades read "Level 1", 12
 * read "Level 13". validate secures the Text that update uses unchecked.
 */
#include "game/garage/LevelDisplayCar.h"

#include "engine/ui/ui.h"
#include "game/shell/progress.h"

namespace game {

std::string LevelDisplayCar::validate() const {
  return gameObject().getComponent<mh::Text>() ? "" : "needs a Text on its own object";
}

void LevelDisplayCar::update() {
  Progress p(engine());
  int c = p.get(keys::currentcarid);
  int n = p.get(keys::CARUpgrade(c));
  gameObject().getComponent<mh::Text>()->text = "Level " + std::to_string(n + 1);
}

}  // namespace game
