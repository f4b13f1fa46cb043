#include "game/garage/Manager_Main.h"
#include "game/garage/ScreenFade.h"
#include "game/register_game.h"

namespace game {

void registerGarage(mh::Registry& r) {
  r.add<Manager_Main>("Manager_Main");
  r.add<ScreenFade>("ScreenFade");
}

void resetGarageStatics() { Manager_Main::mm = nullptr; }

}  // namespace game
