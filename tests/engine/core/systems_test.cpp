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
    e.system<First>();
    e.system<Second>();
  }
  EXPECT_EQ(gShutdown, (std::vector<std::string>{"second sees first", "second not found", "first"}));
}

}  // namespace
}  // namespace mh
