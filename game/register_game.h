// Registers every component class of the game with an engine's registry.
#pragma once

#include <string>

#include "engine/core/reflect.h"

namespace game {

void registerGameComponents(mh::Registry& r);
// Puts every static field back to its start value: a new launch in the same process
// (the scenario language's `restart`, tests) starts as a fresh process would. Instances a
// component publishes in a static are not listed here: each clears its own in onDestroy.
void resetGameStatics();

class InputManager_;
class TruckRecovery;
class Tutscript;
class Manager_Main;
class CarSelectionScript;
class InputManagerTraining;
class WinchUI;

// Every static of the game's components, for a second game run in the same process (a
// ghost's simulation): swap() exchanges this set with the live one, so what runs between two
// swaps sees only the other game's statics, and the first game finds its own untouched after
// the second swap. A fresh set is a fresh process's. A static added to a component belongs
// here too.
struct GameStatics {
  InputManager_* im = nullptr;
  TruckRecovery* tr = nullptr;
  Tutscript* ts = nullptr;
  Manager_Main* mm = nullptr;
  CarSelectionScript* css = nullptr;
  InputManagerTraining* imt = nullptr;
  WinchUI* wu = nullptr;
  bool myclicked = false;
  std::string fromvideo;
  void swap();
};

}  // namespace game
