// Changes that components make to the scene from inside their own callbacks, while the engine
// is tearing objects down: each must land once and leave nothing that points into freed objects.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace {

// A component whose teardown hooks run what the test gives them, and record themselves.
class Reactor : public mh::Component {
 public:
  std::string label = "?";
  std::vector<std::string>* calls = nullptr;
  std::function<void(Reactor&)> whenDisabled, whenDestroyed;
  void onDisable() override {
    if (calls) calls->push_back(label + ".disable");
    if (whenDisabled) whenDisabled(*this);
  }
  void onDestroy() override {
    if (calls) calls->push_back(label + ".destroy");
    if (whenDestroyed) whenDestroyed(*this);
  }
};

class Plain : public mh::Component {};

class CallbackChanges : public ::testing::Test {
 protected:
  mh::Engine engine;
  std::vector<std::string> calls;
  void SetUp() override {
    engine.registry().add<Reactor>("Reactor");
    engine.registry().add<Plain>("Plain");
  }
  Reactor* reactor(mh::GameObject& o, const std::string& label) {
    auto* r = o.addComponent<Reactor>();
    r->label = label;
    r->calls = &calls;
    return r;
  }
};

// Two objects go in one frame; the first one's teardown destroys something that the second
// one's teardown takes anyway, or something of its own. Each object and component still goes
// exactly once.
struct TeardownCase {
  const char* name;
  // Gets A's reactor, B's reactor and B's child's reactor; runs inside A's hook.
  std::function<void(mh::Engine&, Reactor& a, Reactor& b, Reactor& bChild)> act;
  bool inDisable;
};

class TeardownReach : public CallbackChanges, public ::testing::WithParamInterface<TeardownCase> {};

TEST_P(TeardownReach, EverythingGoesOnce) {
  mh::GameObject& a = engine.createObject("A");
  mh::GameObject& b = engine.createObject("B");
  mh::GameObject& bc = engine.createObject("BC", &b);
  Reactor* ra = reactor(a, "A");
  Reactor* rb = reactor(b, "B");
  Reactor* rbc = reactor(bc, "BC");
  auto hook = [&, act = GetParam().act](Reactor&) { act(engine, *ra, *rb, *rbc); };
  if (GetParam().inDisable)
    ra->whenDisabled = hook;
  else
    ra->whenDestroyed = hook;
  engine.destroy(a);
  engine.destroy(b);
  engine.frame(1.0f / 60);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"A.disable", "A.destroy", "B.disable", "BC.disable", "B.destroy", "BC.destroy"}));
  EXPECT_TRUE(engine.roots().empty());
  engine.frame(1.0f / 60);  // nothing queued is left over for the next frame
  EXPECT_EQ(calls.size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TeardownReach,
    ::testing::Values(
        TeardownCase{"child_of_a_later_object",
                     [](mh::Engine& e, Reactor&, Reactor&, Reactor& bc) { e.destroy(bc.gameObject()); }, false},
        TeardownCase{"component_of_a_later_object", [](mh::Engine& e, Reactor&, Reactor& b, Reactor&) { e.destroy(b); },
                     false},
        TeardownCase{"own_component", [](mh::Engine& e, Reactor& a, Reactor&, Reactor&) { e.destroy(a); }, false},
        TeardownCase{"own_component_from_disable", [](mh::Engine& e, Reactor& a, Reactor&, Reactor&) { e.destroy(a); },
                     true},
        TeardownCase{"child_of_a_later_object_from_disable",
                     [](mh::Engine& e, Reactor&, Reactor&, Reactor& bc) { e.destroy(bc.gameObject()); }, true}),
    [](const ::testing::TestParamInfo<TeardownCase>& i) { return std::string(i.param.name); });

TEST_F(CallbackChanges, SceneUnloadWhereOneObjectsTeardownDestroysAnother) {
  // The same reach across objects when a scene load takes the old scene away.
  mh::GameObject& a = engine.createObject("A");
  mh::GameObject& b = engine.createObject("B");
  mh::GameObject& bc = engine.createObject("BC", &b);
  reactor(a, "A")->whenDestroyed = [&](Reactor&) { engine.destroy(bc); };
  reactor(bc, "BC");
  engine.setSceneBuilder([](mh::Engine&, const std::string&, std::string&) { return true; });
  engine.loadScene("Next");
  engine.frame(1.0f / 60);
  EXPECT_EQ(calls, (std::vector<std::string>{"A.disable", "BC.disable", "A.destroy", "BC.destroy"}));
  EXPECT_TRUE(engine.roots().empty());
}

TEST_F(CallbackChanges, OnDestroyMayAddAComponentToItsObject) {
  mh::GameObject& a = engine.createObject("A");
  // Several components, so the list has no spare room when the hook adds to it.
  reactor(a, "A1");
  reactor(a, "A2")->whenDestroyed = [](Reactor& r) {
    for (int i = 0; i < 8; ++i) r.gameObject().addComponent<Plain>();
  };
  reactor(a, "A3");
  engine.destroy(a);
  engine.frame(1.0f / 60);
  EXPECT_EQ(calls, (std::vector<std::string>{"A1.disable", "A2.disable", "A3.disable", "A1.destroy", "A2.destroy",
                                             "A3.destroy"}));
  EXPECT_TRUE(engine.roots().empty());
}

TEST_F(CallbackChanges, FailedSceneLoadLeavesAPendingDestroyOfTheOldScene) {
  mh::GameObject& p = engine.createObject("P");
  reactor(p, "P");
  p.setActive(false);
  engine.destroy(p);
  engine.setSceneBuilder([](mh::Engine& e, const std::string&, std::string& err) {
    e.createObject("Half");  // what a broken file had built before its error
    err = "broken";
    return false;
  });
  EXPECT_FALSE(engine.loadSceneNow("Broken"));
  EXPECT_EQ(engine.roots().size(), 1u);
  engine.frame(1.0f / 60);
  EXPECT_EQ(calls, (std::vector<std::string>{"P.disable", "P.destroy"}));
  EXPECT_TRUE(engine.roots().empty());
}

// Clock input that is no time at all: each frame must end, with clocks that keep working, so
// a delayed call set after it still comes due.
class Pinger : public mh::Component {
 public:
  int pings = 0;
  static void describe(mh::TypeBuilder<Pinger>& t) { t.action("Ping", &Pinger::Ping); }
  void Ping() { ++pings; }
};

struct OddClock {
  const char* name;
  float scale;
  float frameTime;
  float scaleAfter;  // what the engine took the scale as
  long long steps;   // physics steps of that one frame
};

class OddClocks : public ::testing::TestWithParam<OddClock> {};

TEST_P(OddClocks, FrameEndsAndClocksKeepWorking) {
  const OddClock& c = GetParam();
  mh::Engine e;
  e.registry().add<Pinger>("Pinger");
  auto* p = e.createObject("P").addComponent<Pinger>();
  e.time().setTimeScale(c.scale);
  EXPECT_EQ(e.time().timeScale(), c.scaleAfter);
  e.frame(c.frameTime);
  EXPECT_EQ(e.time().fixedStepCount(), c.steps);
  EXPECT_TRUE(std::isfinite(e.time().timePrecise()));
  EXPECT_TRUE(std::isfinite(e.time().unscaledTime()));
  e.time().setTimeScale(1);
  p->invoke("Ping", 0.1f);
  e.runFrames(5);
  EXPECT_EQ(p->pings, 0);
  e.runFrames(1);  // 0.1 s is six frames of 1/60 s
  EXPECT_EQ(p->pings, 1);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(Table, OddClocks,
                         ::testing::Values(OddClock{"nan_scale", kNaN, 1.0f / 60, 0, 0},
                                           OddClock{"negative_infinite_scale", -kInf, 1.0f / 60, 0, 0},
                                           // The top scale: 100 steps for a frame of 1/60 s.
                                           OddClock{"infinite_scale", kInf, 1.0f / 60, 100, 100},
                                           OddClock{"huge_scale", 1e30f, 1.0f / 60, 100, 100},
                                           OddClock{"nan_frame", 1, kNaN, 1, 0},
                                           OddClock{"negative_frame", 1, -1, 1, 0},
                                           // The catch-up cap: 20 steps at most.
                                           OddClock{"infinite_frame", 1, kInf, 1, 20},
                                           OddClock{"huge_frame", 1, 1e30f, 1, 20}),
                         [](const ::testing::TestParamInfo<OddClock>& i) { return std::string(i.param.name); });

}  // namespace
