/*
 * Builds one line of text from the current truck's stored upgrade count.
 */
#include "game/garage/upgradetext.h"

#include "engine/ui/ui.h"
#include "game/shell/progress.h"

namespace game {

std::string upgradetext::validate() const {
  return gameObject().getComponent<mh::Text>() ? "" : "needs a Text on its own object";
}

void upgradetext::update() {
  Progress p(engine());
  int c = p.get(keys::currentcarid);
  int n = p.get(keys::CARUpgrade(c));
  // No upgrades reads Level 2 and 11 reads Level 13; 12 or more shows the maximum.
  gameObject().getComponent<mh::Text>()->text =
      n > 11 ? "Car Upgraded to  Max Level.  Car Upgraded"
             : "Upgrade your Car to  Level " + std::to_string(n + 2) + ". Upgrade your Car";
}

}  // namespace game
