/*
 * Adds the menu's component classes to the registry, each under its own class name.
 */
#include "game/menu/register.h"

#include "game/menu/LevelDoneMark.h"
#include "game/menu/Myval.h"
#include "game/menu/manager_Ui.h"

namespace game {

void registerMenu(mh::Registry& r) {
  r.add<manager_Ui>("manager_Ui");
  r.add<Myval>("Myval");
  r.add<LevelDoneMark>("LevelDoneMark");
}

}  // namespace game
