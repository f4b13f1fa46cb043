#include "game/garage/LevelDisplayCar.h"

#include "engine/prefs/prefs_system.h"
#include "engine/ui/ui.h"

namespace game {

std::string LevelDisplayCar::validate() const {
  return gameObject().getComponent<mh::Text>() ? "" : "needs a Text on its own object";
}

void LevelDisplayCar::update() {
  mh::PrefStore& p = mh::prefs(engine());
  int c = p.getInt("currentcarid");
  int n = p.getInt(mh::carKey("CAR", c, "Upgrade"));
  gameObject().getComponent<mh::Text>()->text = "Level " + std::to_string(n + 1);
}

}  // namespace game
