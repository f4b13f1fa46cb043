// A bare engine with every component class of the game, whose scenes are built in code by a
// function given per test, so the components see a real scene name and the creation order of
// a scene load.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/engine_components.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_system.h"
#include "game/register_game.h"

namespace cabtest {

struct World {
  mh::Engine engine;
  std::function<void(mh::Engine&)> build;
  World() {
    game::resetGameStatics();
    mh::addEngineSystems(engine, "");
    mh::registerEngineComponents(engine.registry());
    game::registerGameComponents(engine.registry());
    engine.setSceneBuilder([this](mh::Engine& e, const std::string&, std::string&) {
      if (build) build(e);
      return true;
    });
  }
  ~World() { game::resetGameStatics(); }
  void load(const std::string& scene, std::function<void(mh::Engine&)> fn) {
    build = std::move(fn);
    std::string error;
    ASSERT_TRUE(engine.loadSceneNow(scene, &error)) << error;
  }
  mh::PrefStore& store() { return mh::prefs(engine); }
  mh::Input& input() { return engine.system<mh::Input>(); }
  void frames(int n) { engine.runFrames(n); }
  mh::GameObject& make(const std::string& name, mh::GameObject* parent = nullptr) {
    return engine.createObject(name, parent);
  }
};

}  // namespace cabtest
