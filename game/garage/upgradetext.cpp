#include "game/garage/upgradetext.h"

#include "engine/prefs/prefs_system.h"
#include "engine/ui/ui.h"

namespace game {

std::string upgradetext::validate() const {
  return gameObject().getComponent<mh::Text>() ? "" : "needs a Text on its own object";
}

void upgradetext::update() {
  mh::PrefStore& p = mh::prefs(engine());
  int c = p.getInt("currentcarid");
  int n = p.getInt(mh::carKey("CAR", c, "Upgrade"));
  gameObject().getComponent<mh::Text>()->text =
      n > 11 ? "Car Upgraded to  Max Level.  Car Upgraded"
             : "Upgrade your Car to  Level " + std::to_string(n + 2) + ". Upgrade your Car";
}

}  // namespace game
