/*
 * Passes the game's hooks to `appMain` and exits with its code.
 */
#include "app/command_line.h"
#include "game/game_options.h"

int main(int argc, char** argv) { return mh::appMain(argc, argv, game::hooks()); }
