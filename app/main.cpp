#include "app/command_line.h"
#include "game/register_game.h"

int main(int argc, char** argv) {
  mh::AppOptions game;
  game.registerGame = game::registerGameComponents;
  game.resetStatics = game::resetGameStatics;
  return mh::appMain(argc, argv, game);
}
