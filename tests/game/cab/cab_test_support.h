// The shared test world, whose scenes are built in code by a function given per test, so the
// components see a real scene name and the creation order of a scene load.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/common/test_world.h"

namespace cabtest {

struct World : mh::test::GameWorld {
  std::function<void(mh::Engine&)> build;
  World() {
    engine.setSceneBuilder([this](mh::Engine& e, const std::string&, std::string&) {
      if (build) build(e);
      return true;
    });
  }
  void load(const std::string& scene, std::function<void(mh::Engine&)> fn) {
    build = std::move(fn);
    std::string error;
    ASSERT_TRUE(engine.loadSceneNow(scene, &error)) << error;
  }
};

}  // namespace cabtest
