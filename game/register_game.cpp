#include "game/register_game.h"

#include <memory>
#include <string>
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
#include "game/shell/statics.h"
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

void setUpGameEngine(mh::Engine& engine) { setUpShell(engine); }

struct GameStatics::Fields {
  InputManager_* im = nullptr;
  TruckRecovery* tr = nullptr;
  Tutscript* ts = nullptr;
  Manager_Main* mm = nullptr;
  CarSelectionScript* css = nullptr;
  InputManagerTraining* imt = nullptr;
  WinchUI* wu = nullptr;
  bool myclicked = false;
  std::string fromvideo;
};

GameStatics::GameStatics() : fields_(std::make_unique<Fields>()) {}
GameStatics::~GameStatics() = default;
GameStatics::GameStatics(GameStatics&&) noexcept = default;
GameStatics& GameStatics::operator=(GameStatics&&) noexcept = default;

void GameStatics::swap() {
  Fields& f = *fields_;
  std::swap(f.im, InputManager_::im);
  std::swap(f.tr, TruckRecovery::tr);
  std::swap(f.ts, Tutscript::ts);
  std::swap(f.mm, Manager_Main::mm);
  std::swap(f.css, CarSelectionScript::css);
  std::swap(f.imt, InputManagerTraining::imt);
  std::swap(f.wu, WinchUI::wu);
  std::swap(f.myclicked, ToeEnable::myclicked);
  std::swap(f.fromvideo, ParvoDemoScript::fromvideo);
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
