#include "game/register_game.h"

#include "game/ads/register.h"
#include "game/cab/register.h"
#include "game/garage/register.h"
#include "game/level/register.h"
#include "game/menu/register.h"
#include "game/shell/register.h"
#include "game/tow/register.h"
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

void resetGameStatics() {
  // The list is the classes' own: each describes the statics it publishes.
  mh::Registry all;
  registerGameComponents(all);
  all.resetStatics();
}

}  // namespace game
