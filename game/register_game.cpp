#include "game/register_game.h"

#include <utility>

#include "game/ads/ParvoDemoScript.h"
#include "game/ads/register.h"
#include "game/cab/register.h"
#include "game/garage/Manager_Main.h"
#include "game/garage/register.h"
#include "game/level/InputManager_.h"
#include "game/level/TruckRecovery.h"
#include "game/level/Tutscript.h"
#include "game/level/register.h"
#include "game/menu/register.h"
#include "game/shell/register.h"
#include "game/tow/CarSelectionScript.h"
#include "game/tow/InputManagerTraining.h"
#include "game/tow/ToeEnable.h"
#include "game/tow/register.h"
#include "game/winch/WinchUI.h"
#include "game/winch/register.h"

namespace game {

void registerGameComponents(mh::Registry& r) {
  registerShell(r);
  registerGarage(r);
  registerLevel(r);
  registerMenu(r);
  registerWinch(r);
  registerTow(r);
  registerAds(r);
  registerCab(r);
}

void GameStatics::swap() {
  std::swap(im, InputManager_::im);
  std::swap(tr, TruckRecovery::tr);
  std::swap(ts, Tutscript::ts);
  std::swap(mm, Manager_Main::mm);
  std::swap(css, CarSelectionScript::css);
  std::swap(imt, InputManagerTraining::imt);
  std::swap(wu, WinchUI::wu);
  std::swap(myclicked, ToeEnable::myclicked);
  std::swap(fromvideo, ParvoDemoScript::fromvideo);
}

void resetGameStatics() {
  resetShellStatics();
  resetGarageStatics();
  resetLevelStatics();
  resetMenuStatics();
  resetWinchStatics();
  resetTowStatics();
  resetAdsStatics();
  resetCabStatics();
}

}  // namespace game
