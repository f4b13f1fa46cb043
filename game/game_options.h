// This game's hooks, as the executable, tests and benchmarks hand them to the host that runs
// them (the host makes its options from them).
#pragma once

#include "engine/core/game_hooks.h"
#include "game/register_game.h"

namespace game {

inline mh::GameHooks hooks() { return {registerGameComponents, resetGameStatics, setUpGameEngine}; }

}  // namespace game
