// What a game hands whatever runs it: its component classes and a reset of its static fields.
// The game fills one of these and knows nothing of the host beyond it; a host takes the set
// as part of its options.
#pragma once

#include <functional>

#include "engine/core/reflect.h"

namespace mh {

class Engine;

using RegisterFn = std::function<void(Registry&)>;

struct GameHooks {
  RegisterFn registerGame;             // the game's component classes
  std::function<void()> resetStatics;  // the game's static fields, for a new launch
  // What the game sets on each engine that runs it, once the engine's systems are in.
  std::function<void(Engine&)> setUpEngine;
};

}  // namespace mh
