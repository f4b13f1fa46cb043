#include "engine/driver/app_main.h"
#include "game/register_game.h"

int main(int argc, char** argv) {
  mh::AppHooks hooks;
  hooks.registerGame = game::registerGameComponents;
  hooks.resetStatics = game::resetGameStatics;
  return mh::appMain(argc, argv, hooks);
}
