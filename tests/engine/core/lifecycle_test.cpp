// The frame order and the component lifecycle, recorded call by call and compared with what
// docs/frame_order.md promises.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/scene/scene_loader.h"

namespace {

// Components and an engine system append short strings to one shared log, and the tests load small
// JSON scenes, step frames and compare the exact sequence. The fixture points gCalls at its own
// vector before each test and clears the pointer afterwards. Recorder checks that pointer, while
// Waiter, RecordingSystem and the posted closure use it directly, so those may log only while the
// fixture is set up. take() empties the log, so a comparison covers only what happened since the
// last take(). The step count and time scale tests at the end build their own engine and read its
// clock instead.
std::vector<std::string>* gCalls = nullptr;

class Recorder : public mh::Component {
 public:
  std::string label = "?";
  static void describe(mh::TypeBuilder<Recorder>& t) {
    t.field("label", &Recorder::label);
    // The tests pass this same string to invoke, so the two must stay equal.
    t.action("Ping", &Recorder::Ping);
  }
  // The null check matters at the end of a test: the fixture's calls vector is destroyed before
  // its engine, so a hook that runs while the engine goes must find no log to write to.
  void rec(const std::string& what) {
    if (gCalls) gCalls->push_back(label + "." + what);
  }
  void awake() override { rec("awake"); }
  void onEnable() override { rec("enable"); }
  void start() override { rec("start"); }
  void fixedUpdate() override { rec("fixed"); }
  void update() override { rec("update"); }
  void lateUpdate() override { rec("late"); }
  void onDisable() override { rec("disable"); }
  void onDestroy() override { rec("destroy"); }
  void Ping() { rec("ping"); }
};

// Runs a routine that records each resume.
class Waiter : public mh::Component {
 public:
  std::string label = "w";
  static void describe(mh::TypeBuilder<Waiter>& t) { t.field("label", &Waiter::label); }
  // The coroutine reaches label through this after the wait, so the component must still exist
  // whenever the routine resumes.
  mh::Routine run(double seconds) {
    gCalls->push_back(label + ".before");
    co_await mh::waitSeconds(seconds);
    gCalls->push_back(label + ".after");
  }
};

class LifecycleTest : public ::testing::Test {
 protected:
  mh::Engine engine;
  std::vector<std::string> calls;
  void SetUp() override {
    gCalls = &calls;
    engine.registry().add<Recorder>("Recorder");
    engine.registry().add<Waiter>("Waiter");
  }
  void TearDown() override { gCalls = nullptr; }
  // A failed ASSERT_TRUE returns from this helper only: the test is marked as failed but goes on
  // with its next line.
  void load(const std::string& json) {
    std::string err;
    ASSERT_TRUE(mh::loadSceneText(engine, "T", json, &err)) << err;
  }
  // The swap leaves calls empty but keeps the same vector object, so gCalls stays valid.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(calls);
    return out;
  }
  using V = std::vector<std::string>;
};

// A stands before B here, and the expected sequences of the tests that load this scene rely on
// that order.
const char* kTwo = R"({"objects": [
  {"name": "A", "components": [{"type": "Recorder", "fields": {"label": "A"}}]},
  {"name": "B", "components": [{"type": "Recorder", "fields": {"label": "B"}}]}]})";

TEST_F(LifecycleTest, SceneLoadCreatesAndEnablesAllBeforeAnyStart) {
  load(kTwo);
  // No frame has run yet, so these hooks come from the load itself. Each component gets awake and
  // enable together; there is no separate pass of awakes first.
  EXPECT_EQ(take(), (V{"A.awake", "A.enable", "B.awake", "B.enable"}));
  engine.frame(1.0f / 60);
  // The first physics step skips components that have not started yet.
  EXPECT_EQ(take(), (V{"A.start", "B.start", "A.update", "B.update", "A.late", "B.late"}));
  engine.frame(1.0f / 60);
  EXPECT_EQ(take(), (V{"A.fixed", "B.fixed", "A.update", "B.update", "A.late", "B.late"}));
}

TEST_F(LifecycleTest, NeverActiveObjectIsNotCreatedUntilShown) {
  load(R"({"objects": [{"name": "P", "active": false, "children": [
    {"name": "C", "components": [{"type": "Recorder", "fields": {"label": "C"}},
                                 {"type": "Recorder", "enabled": false, "fields": {"label": "D"}}]}]}]})");
  engine.frame(1.0f / 60);
  EXPECT_TRUE(take().empty());
  engine.findPath("/P")->setActive(true);
  // A disabled component is still created, but neither enabled nor started.
  EXPECT_EQ(take(), (V{"C.awake", "C.enable", "D.awake"}));
  engine.frame(1.0f / 60);
  // C has no fixed call because it had not started when the physics step ran, and D is absent
  // because it is still disabled.
  EXPECT_EQ(take(), (V{"C.start", "C.update", "C.late"}));
}

TEST_F(LifecycleTest, DisableAndEnableDoNotRepeatCreateOrStart) {
  load(kTwo);
  engine.frame(1.0f / 60);
  take();
  auto* a = engine.findPath("/A")->getComponent<Recorder>();
  a->setEnabled(false);
  a->setEnabled(true);
  engine.findPath("/B")->setActive(false);
  engine.findPath("/B")->setActive(true);
  // No frame runs in between: switching a component or its whole object calls the hooks at once,
  // and awake and start do not come again.
  EXPECT_EQ(take(), (V{"A.disable", "A.enable", "B.disable", "B.enable"}));
}

TEST_F(LifecycleTest, DestroyInsideAFrameRunsAtItsEnd) {
  load(kTwo);
  engine.frame(1.0f / 60);
  take();
  engine.destroy(*engine.findPath("/A"));
  // Until the end of the frame it is still there for everybody else, but find skips it.
  EXPECT_EQ(engine.find("A"), nullptr);
  engine.frame(1.0f / 60);
  // A gets its full round of hooks in the frame that frees it, then disable before destroy.
  EXPECT_EQ(take(), (V{"A.fixed", "B.fixed", "A.update", "B.update", "A.late", "B.late", "A.disable", "A.destroy"}));
  EXPECT_EQ(engine.findPath("/A"), nullptr);
  engine.frame(1.0f / 60);
  EXPECT_EQ(take(), (V{"B.fixed", "B.update", "B.late"}));
}

TEST_F(LifecycleTest, DelayedCallRunsOnInactiveObjectButNotAfterDestroy) {
  load(kTwo);
  auto* a = engine.findPath("/A")->getComponent<Recorder>();
  auto* b = engine.findPath("/B")->getComponent<Recorder>();
  a->invoke("Ping", 0.1f);
  b->invoke("Ping", 0.1f);
  engine.findPath("/A")->setActive(false);
  engine.destroy(*engine.findPath("/B"));
  engine.frame(1.0f / 60);  // B goes at the end of this frame, its delayed call with it
  // Drops the calls from the load, the deactivation and B's end, so that only later ones are
  // checked.
  take();
  // 0.1 s is six frames of 1/60 s.
  for (int i = 0; i < 4; ++i) engine.frame(1.0f / 60);
  EXPECT_TRUE(take().empty());
  // One frame above and four in the loop make five, about 0.083 s; this sixth one reaches 0.1 s.
  engine.frame(1.0f / 60);
  EXPECT_EQ(take(), (V{"A.ping"}));
}

TEST_F(LifecycleTest, TwoDelayedCallsBothRun) {
  load(kTwo);
  auto* a = engine.findPath("/A")->getComponent<Recorder>();
  engine.frame(1.0f / 60);
  a->invoke("Ping", 0.05f);
  a->invoke("Ping", 0.05f);
  take();
  // 0.05 s is three frames of 1/60 s; the fourth leaves a margin for rounding.
  engine.runFrames(4);
  int pings = 0;
  // The log also holds the frame hooks, so only the pings are counted.
  for (const auto& c : take()) pings += c == "A.ping";
  EXPECT_EQ(pings, 2);
}

TEST_F(LifecycleTest, RoutineStopsWhenItsObjectIsDeactivatedNotWhenDisabled) {
  load(R"({"objects": [{"name": "W1", "components": [{"type": "Waiter", "fields": {"label": "w1"}}]},
                       {"name": "W2", "components": [{"type": "Waiter", "fields": {"label": "w2"}}]}]})");
  auto* w1 = engine.findPath("/W1")->getComponent<Waiter>();
  auto* w2 = engine.findPath("/W2")->getComponent<Waiter>();
  w1->startRoutine(w1->run(0.5));
  w2->startRoutine(w2->run(0.5));
  // The part of each routine before its wait has run by the time startRoutine returns.
  EXPECT_EQ(take(), (V{"w1.before", "w2.before"}));
  w1->setEnabled(false);
  engine.findPath("/W2")->setActive(false);
  engine.runFrames(29);
  EXPECT_TRUE(take().empty());
  engine.runFrames(1);  // 30 frames of 1/60 s: the wait of 0.5 s has passed
  EXPECT_EQ(take(), (V{"w1.after"}));
  engine.findPath("/W2")->setActive(true);
  // Sixty frames are 1 s, twice the wait: deactivating W2 ended its routine for good, and showing
  // the object again does not resume it.
  engine.runFrames(60);
  EXPECT_TRUE(take().empty());
}

TEST_F(LifecycleTest, SceneChangeKeepsSurvivorAndReplacesTheRest) {
  load(R"({"objects": [{"name": "Keep", "keep": true, "components": [{"type": "Recorder", "fields": {"label": "K"}}]},
                       {"name": "Old", "components": [{"type": "Recorder", "fields": {"label": "O"}}]}]})");
  engine.frame(1.0f / 60);
  take();
  std::string err;
  // The builder ignores the scene name it is given, so the name checked below comes from the
  // loadScene request.
  engine.setSceneBuilder([](mh::Engine& e, const std::string&, std::string& error) {
    auto r = mh::buildSceneFromJson(
        e, R"({"objects": [{"name": "New", "components": [{"type": "Recorder", "fields": {"label": "N"}}]}]})", "new");
    error = r.error;
    return r.ok;
  });
  // This only asks for the change. The old scene still gets the whole next frame, and the swap
  // follows after its late updates.
  engine.loadScene("Next");
  engine.frame(1.0f / 60);
  EXPECT_EQ(take(), (V{"K.fixed", "O.fixed", "K.update", "O.update", "K.late", "O.late", "O.disable", "O.destroy",
                       "N.awake", "N.enable"}));
  EXPECT_EQ(engine.sceneName(), "Next");
  EXPECT_NE(engine.findPath("/Keep"), nullptr);
  EXPECT_EQ(engine.findPath("/Old"), nullptr);
}

TEST_F(LifecycleTest, BrokenSceneLeavesTheOldOneInPlace) {
  load(kTwo);
  engine.frame(1.0f / 60);
  take();
  std::string err;
  EXPECT_FALSE(
      mh::loadSceneText(engine, "Bad", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})", &err));
  EXPECT_NE(err.find("unknown component \"Nope\""), std::string::npos) << err;
  EXPECT_EQ(engine.sceneName(), "T");
  EXPECT_NE(engine.find("A"), nullptr);
  // An empty log shows that the failed load neither disabled nor destroyed anything in the old
  // scene.
  EXPECT_TRUE(take().empty());
}

TEST_F(LifecycleTest, InstantiatedObjectStartsBeforeTheFrameEnds) {
  load(kTwo);
  engine.frame(1.0f / 60);
  take();
  mh::GameObject& copy = engine.instantiate(*engine.findPath("/A"));
  EXPECT_EQ(copy.name, "A(Clone)");
  EXPECT_EQ(copy.getComponent<Recorder>()->label, "A");
  // The label was copied with the other fields, so these entries read A although they come from
  // the copy, and they are logged before any frame runs.
  EXPECT_EQ(take(), (V{"A.awake", "A.enable"}));
}

// Records the systems' hooks, so one frame shows every phase in order.
struct RecordingSystem : mh::EngineSystem {
  explicit RecordingSystem(mh::Engine&) {}
  void beginFrame() override { gCalls->push_back("sys.input"); }
  void physicsStep(float) override { gCalls->push_back("sys.step"); }
  void render() override { gCalls->push_back("sys.render"); }
  void endFrame() override { gCalls->push_back("sys.end"); }
};

TEST_F(LifecycleTest, OneFrameRunsItsPhasesInTheDocumentedOrder) {
  engine.addSystem<RecordingSystem>(engine);
  load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "fields": {"label": "A"}}]}]})");
  // This frame gets A started; otherwise the physics step of the measured frame would skip it.
  engine.frame(1.0f / 60);
  take();
  auto* a = engine.findPath("/A")->getComponent<Recorder>();
  // Even with no delay the call does not run here: it waits for its place between update and
  // lateUpdate.
  a->invoke("Ping", 0);
  // Posted from another thread before the frame; it runs inside the frame, after input and
  // before the physics steps.
  std::thread poster([q = engine.mainQueue()] { q.post([] { gCalls->push_back("posted"); }); });
  // Joining first makes sure the closure is already queued when the frame begins.
  poster.join();
  engine.destroy(*engine.findPath("/A"));
  engine.frame(1.0f / 60);
  EXPECT_EQ(take(), (V{"sys.input", "posted", "A.fixed", "sys.step", "A.update", "A.ping", "A.late", "sys.render",
                       "A.disable", "A.destroy", "sys.end"}));
}

// One row of the table: after that many frames of frameTime seconds at that time scale, the engine
// must have made exactly this many physics steps. Sixty frames of 1/60 s at scale 0.5 are half a
// second of scaled time, hence 30 steps.
struct StepCase {
  float scale;
  int frames;
  float frameTime;
  long long steps;
};

class StepCount : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepCount, PhysicsStepsFollowScaledTime) {
  const StepCase& c = GetParam();
  mh::Engine e;
  e.time().setTimeScale(c.scale);
  e.runFrames(c.frames, c.frameTime);
  EXPECT_EQ(e.time().fixedStepCount(), c.steps);
}

// The last row runs 30 frames of 1/30 s, again one second in all, so each frame has to make two
// steps to reach 60.
INSTANTIATE_TEST_SUITE_P(Table, StepCount,
                         ::testing::Values(StepCase{1.0f, 60, 1.0f / 60, 60}, StepCase{0.5f, 60, 1.0f / 60, 30},
                                           StepCase{2.0f, 60, 1.0f / 60, 120}, StepCase{0.0f, 60, 1.0f / 60, 0},
                                           // A one-second frame counts as a third of a second: 20 steps.
                                           StepCase{1.0f, 1, 1.0f, 20}, StepCase{1.0f, 30, 1.0f / 30, 60}));

TEST(Time, TimeScaleZeroFreezesWaits) {
  mh::Engine e;
  e.time().setTimeScale(0);
  e.runFrames(100);
  EXPECT_EQ(e.time().time(), 0.0f);
  // A hundred frames of 1/60 s are about 1.67 s, which the unscaled clock counts while the scaled
  // one stays at exactly zero.
  EXPECT_GT(e.time().unscaledTime(), 1.6f);
}

}  // namespace
