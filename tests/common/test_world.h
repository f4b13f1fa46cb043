// One world per test case, for every fixture of the game's tests: a fresh engine with every
// system in frame order (addEngineSystems, a store in memory), every component class of the
// engine and of the game, and the game's statics as a new launch has them. The statics are
// put back again when the world goes, before its engine, so no case leaves one to the next.
#pragma once

#include <string>
#include <vector>

#include "app/engine_components.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_system.h"
#include "game/register_game.h"

namespace mh::test {

struct GameWorld {
  Engine engine;

  GameWorld() {
    game::resetGameStatics();
    addEngineSystems(engine);
    registerEngineComponents(engine.registry());
    game::registerGameComponents(engine.registry());
    game::setUpGameEngine(engine);
  }
  ~GameWorld() { game::resetGameStatics(); }
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  PrefStore& store() { return prefs(engine); }
  Input& input() { return engine.system<Input>(); }
  void frames(int n) { engine.runFrames(n); }
  // Objects made between begin() and end() are created and enabled together at end(), so
  // creation and first-frame order are those of a scene load.
  void begin() { engine.beginBuild(); }
  void end(const std::vector<GameObject*>& roots) { engine.endBuild(roots); }
  GameObject& make(const std::string& name, GameObject* parent = nullptr, bool active = true) {
    GameObject& o = engine.createObject(name, parent);
    if (!active) o.setActive(false);
    return o;
  }
};

}  // namespace mh::test
