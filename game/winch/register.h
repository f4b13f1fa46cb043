// The winch/ folder's part of the game's registration (game/register_game.cpp calls it).
#pragma once

#include "engine/core/reflect.h"

namespace game {

void registerWinch(mh::Registry& r);

}  // namespace game
