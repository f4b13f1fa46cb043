// A bare engine with every component class of the game, and helpers to build small scenes
// in code inside the engine's build bracket, so creation and first-frame order are those of
// a scene load.
#pragma once

#include <string>

#include "app/engine_components.h"
#include "engine/core/engine.h"
#include "engine/prefs/prefs_system.h"
#include "game/register_game.h"

namespace leveltest {

struct World {
  mh::Engine engine;
  World() {
    game::resetGameStatics();
    mh::registerEngineComponents(engine.registry());
    game::registerGameComponents(engine.registry());
  }
  ~World() { game::resetGameStatics(); }
  mh::PrefStore& store() { return mh::prefs(engine); }
  void frames(int n) { engine.runFrames(n); }

  // Objects made between begin() and end() are created and enabled together at end().
  void begin() { engine.beginBuild(); }
  void end(std::vector<mh::GameObject*> roots) { engine.endBuild(roots); }
  mh::GameObject& make(const std::string& name, mh::GameObject* parent = nullptr, bool active = true) {
    mh::GameObject& o = engine.createObject(name, parent);
    if (!active) o.setActive(false);
    return o;
  }
};

}  // namespace leveltest
