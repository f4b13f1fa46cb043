#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace mh {
namespace {

std::vector<std::string> gShutdown;

struct First : EngineSystem {
  explicit First(Engine&) {}
  ~First() override { gShutdown.push_back("first"); }
};

// Leans on First while it shuts down, as the window lets go of the renderer.
struct Second : EngineSystem {
  Engine& engine;
  explicit Second(Engine& e) : engine(e) {}
  ~Second() override {
    gShutdown.push_back(engine.findSystem<First>() ? "second sees first" : "second: first gone");
    gShutdown.push_back(engine.findSystem<Second>() ? "second still found" : "second not found");
  }
};

TEST(EngineSystems, ShutDownLastAddedFirstAndGoneOnesAreNotFound) {
  gShutdown.clear();
  {
    Engine e;
    e.addSystem<First>(e);
    e.addSystem<Second>(e);
  }
  EXPECT_EQ(gShutdown, (std::vector<std::string>{"second sees first", "second not found", "first"}));
}

// Asking never makes a system, so where one runs in the frame cannot hang on who asked first.
TEST(EngineSystemsDeathTest, AskingForASystemNobodyAddedIsAHostsBug) {
  Engine e;
  e.addSystem<First>(e);
  EXPECT_EQ(e.findSystem<Second>(), nullptr);
  EXPECT_DEATH(e.system<Second>(), "no mh::.*Second system in this engine");
  EXPECT_DEATH(e.addSystem<First>(e), "added twice");
}

}  // namespace
}  // namespace mh
