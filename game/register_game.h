// Registers every component class of the game with an engine's registry.
#pragma once

#include "engine/core/reflect.h"

namespace game {

void registerGameComponents(mh::Registry& r);
// Puts every static field back to its start value: a new launch in the same process
// (the scenario language's `restart`, tests) starts as a fresh process would. Instances a
// component publishes in a static are not listed here: each clears its own in onDestroy.
void resetGameStatics();

}  // namespace game
