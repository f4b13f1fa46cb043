// The shell/ folder's part of the game's registration (game/register_game.cpp calls it).
#pragma once

#include "engine/core/engine.h"

namespace game {

void registerShell(mh::Registry& r);
// What the shell sets on each engine the game runs in, once its systems are in: the store's
// key catalogue and the pads' switch.
void setUpShell(mh::Engine& engine);

}  // namespace game
