// Registers every component class of the game with an engine's registry.
#pragma once

#include "engine/core/engine.h"

namespace game {

void registerGameComponents(mh::Registry& r);
// What the game sets on each engine it runs in, once the engine's systems are in (the key
// catalogue its store checks, the switch its window asks before a pad drives).
void setUpGameEngine(mh::Engine& engine);
// Puts every static value the game's classes describe back to its start: a new launch in the
// same process (the scenario language's `restart`, tests) starts as a fresh process would.
// Instances a component publishes in a static are left alone: each clears its own in onDestroy.
void resetGameStatics();

}  // namespace game
