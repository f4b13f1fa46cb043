// The host's options with this game hooked in: what the executable runs, and what tests and
// benchmarks drive the game through.
#pragma once

#include "app/app_options.h"
#include "game/register_game.h"

namespace game {

inline mh::AppOptions appOptions() {
  mh::AppOptions o;
  o.registerGame = registerGameComponents;
  o.resetStatics = resetGameStatics;
  return o;
}

}  // namespace game
