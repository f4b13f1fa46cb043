#include "game/register_game.h"

namespace game {

void registerGameComponents(mh::Registry& r) {
  registerShell(r);
  registerGarage(r);
  registerLevel(r);
  registerWinch(r);
  registerTow(r);
  registerAds(r);
  registerCab(r);
}

void resetGameStatics() {
  resetShellStatics();
  resetGarageStatics();
  resetLevelStatics();
  resetWinchStatics();
  resetTowStatics();
  resetAdsStatics();
  resetCabStatics();
}

}  // namespace game
