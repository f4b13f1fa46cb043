// The ghost of the best run in a live game: it reaches the finish at exactly the stored step
// (a winch run, the player meanwhile on the handbrake), it changes nothing of the
// player's simulation, a rewind takes it back to the same step exactly, and a tape it cannot
// use gives no ghost.
#include "game/level/Ghost.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "app/engine_components.h"
#include "engine/core/twin_maker.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "tests/game/level/level_run.h"

namespace {

using game::test::LevelRun;
using game::test::solutionRun;
using game::test::StoredRun;
using game::test::weave;

// A pose as bits: equal only when bit for bit the same.
std::string poseBits(const mh::Transform& t) {
  mh::Vec3 p = t.position();
  mh::Quat q = t.rotation();
  float f[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
  return std::string(reinterpret_cast<const char*>(f), sizeof f);
}

// The ghost model's pose and its wheels'.
std::string modelBits(const mh::GameObject& model) {
  std::string bits = poseBits(model.transform());
  for (int i = 0; i < model.transform().childCount(); ++i) bits += poseBits(model.transform().child(i).transform());
  return bits;
}

struct GhostRun : LevelRun {
  game::Ghost* ghost = nullptr;
  GhostRun(int level, const StoredRun& best, int ghostSwitch = 1, int truckNow = 0,
           const std::function<void(mh::HeadlessDriver&)>& before = {})
      : LevelRun(level, std::to_string(best.steps), best.tape, [&](mh::HeadlessDriver& d) {
          d.prefs().setInt(game::keys::ghost.text, ghostSwitch);
          d.prefs().setInt(game::keys::currentcarid.text, truckNow);
          d.prefs().setInt(game::keys::Car(truckNow).text, 1);
          if (before) before(d);
        }) {
    d.frames(1);  // the ghost starts in the level's first frame
    ghost = d.engine().findObjectOfType<game::Ghost>();
  }
  // One step of the player's level with these inputs.
  void step(mh::VehicleInputs in) {
    truck->setScriptInput("throttle", in.throttle);
    truck->setScriptInput("brake", in.brake);
    truck->setScriptInput("steer", in.steer);
    truck->setScriptInput("handbrake", in.handbrake);
    d.frames(1);
  }
};

// The run was driven with truck 0; the player drives it again, or has since taken truck 3 (a
// heavier one): the ghost still drives truck 0, as the run was driven.
TEST(Ghost, ReachesTheFinishAtTheStoredStepWhileThePlayerWaitsOnTheHandbrake) {
  StoredRun best = solutionRun(12);  // up the cliff face on the winch
  ASSERT_GT(best.steps, 0);
  for (int truckNow : {0, 3}) {
    SCOPED_TRACE(truckNow);
    GhostRun run(12, best, 1, truckNow);
    ASSERT_TRUE(run.ghost && run.ghost->model()) << "no ghost for a stored run";
    EXPECT_EQ(run.truck->gameObject().name, truckNow ? "Truck_03" : "Truck_00");
    EXPECT_EQ(run.ghost->twin()->findObjectOfType<mh::VehicleController>()->gameObject().name, "Truck_00");
    mh::GameObject* model = run.ghost->model();
    EXPECT_TRUE(model->getComponentsInChildren<mh::Collider>(true).empty() &&
                model->getComponentsInChildren<mh::Rigidbody>(true).empty())
        << "the ghost must be looks only";
    mh::Vec3 start = run.truck->transform().position();
    mh::Vec3 ghostStart = model->transform().position();
    while (run.ghost->finishStep == 0 && run.rewind->levelSteps < best.steps + 300) run.step({0, 0, 0, 1});
    EXPECT_EQ(run.ghost->finishStep, best.steps) << "0: the ghost did not finish";
    EXPECT_EQ(run.rewind->levelSteps, best.steps) << "the ghost steps with the level's clock";
    EXPECT_GT(mh::distance(model->transform().position(), ghostStart), 30.0f) << "the ghost did not drive";
    EXPECT_LT(mh::distance(run.truck->transform().position(), start), 1.0f) << "the player's truck was moved";
    EXPECT_FALSE(run.finished()) << "the ghost's finish is not the player's";
    // Parked at its finish, it fades out where it stands.
    std::string parked = poseBits(model->transform());
    run.d.seconds(3);
    EXPECT_EQ(poseBits(model->transform()), parked);
    EXPECT_FALSE(model->activeSelf()) << "the ghost did not fade out";
  }
}

TEST(Ghost, ThePlayersSimulationIsBitForBitTheSameWithTheGhostOnAndOff) {
  StoredRun best = solutionRun(12);
  const int kSteps = 900;
  std::string poses[2];
  for (int on : {0, 1}) {
    SCOPED_TRACE(on);
    GhostRun run(12, best, on);
    ASSERT_TRUE(run.ghost);
    for (int i = 0; i < kSteps; ++i) run.step(weave(run.rewind->levelSteps));
    EXPECT_EQ(run.ghost->running, on == 1);
    EXPECT_EQ(run.ghost->model() != nullptr, on == 1);
    if (on) {
      EXPECT_EQ(run.ghost->steps, run.rewind->levelSteps) << "the ghost did not keep up";
    }
    poses[on] = poseBits(run.truck->transform());
    for (const auto& w : run.truck->wheels) poses[on] += poseBits(w->transform());
  }
  EXPECT_EQ(poses[0], poses[1]) << "the ghost changed the player's truck";
}

// The ghost's poses step by step on a straight run, then after a rewind of the player's level:
// each step it shows again must be the pose it showed the first time. Level 1's run has no
// winch, and level 12's rewind from step 330 goes back over the anchoring: the twin goes back
// to its own keyframe. From step 420 it goes back over the release of the cable, to a keyframe
// with the cable out, which no restore can give back: the twin starts again from the start line.
TEST(Ghost, ARewindTakesTheGhostBackToTheSameStepExactly) {
  struct Case {
    int level;
    int rewindAt;
    bool restarts;
  };
  for (Case c : {Case{1, 420, false}, Case{12, 330, false}, Case{12, 420, true}}) {
    SCOPED_TRACE(std::to_string(c.level) + " from step " + std::to_string(c.rewindAt));
    StoredRun best = solutionRun(c.level);
    ASSERT_GT(best.steps, c.rewindAt + 60);
    GhostRun run(c.level, best);
    ASSERT_TRUE(run.ghost && run.ghost->model());
    std::map<int, std::string> seen;
    while (run.rewind->levelSteps < c.rewindAt) {
      run.step({0, 0, 0, 0});
      seen[run.rewind->levelSteps] = modelBits(*run.ghost->model());
    }
    run.rewind->rewindNow();
    int back = run.rewind->levelSteps;
    ASSERT_LT(back, c.rewindAt - 60) << "the level did not go back";
    int compared = 0;
    while (run.rewind->levelSteps < c.rewindAt) {
      run.step({0, 0, 0, 0});
      int s = run.rewind->levelSteps;
      ASSERT_EQ(run.ghost->steps, s);
      ASSERT_EQ(modelBits(*run.ghost->model()), seen[s]) << "step " << s;
      ++compared;
    }
    EXPECT_GT(compared, 60);
    EXPECT_EQ(run.ghost->restarts, c.restarts ? 1 : 0);
  }
}

// A tape it cannot use, or a twin whose level does not load (here: a host whose twins have no
// scenes), gives no ghost, a log line, and a level that plays on.
TEST(Ghost, NoGhostWhenItsTapeOrItsLevelCannotBeUsedAndTheLevelPlaysOn) {
  StoredRun best = solutionRun(1);
  auto sceneless = [](mh::HeadlessDriver& d) {
    d.engine().system<mh::TwinMaker>().setMaker([](mh::Engine&, std::string&) {
      auto twin = std::make_unique<mh::Engine>();
      mh::addEngineSystems(*twin);
      return twin;
    });
  };
  struct Case {
    const char* what;
    StoredRun stored;
    std::function<void(mh::HeadlessDriver&)> before;
    const char* logged;  // the start of the log line, or null for none
  };
  const char* unreadable = "Ghost: the best run of level 1 cannot be read; no ghost";
  for (const Case& c : {Case{"damaged", {best.steps, best.tape.substr(0, best.tape.find('|') / 2)}, {}, unreadable},
                        Case{"another length", {best.steps + 1, best.tape}, {}, unreadable},
                        Case{"no level for the twin", best, sceneless, "Ghost: the ghost's level did not load ("},
                        Case{"none yet", {0, ""}, {}, nullptr}}) {
    SCOPED_TRACE(c.what);
    GhostRun run(1, c.stored, 1, 0, c.before);
    ASSERT_TRUE(run.ghost);
    for (int i = 0; i < 120; ++i) run.step(weave(i));
    EXPECT_FALSE(run.ghost->running);
    EXPECT_EQ(run.ghost->model(), nullptr);
    EXPECT_GT(run.truck->speedKmh(), 5.0f) << "the level did not play on";
    int ghostLines = 0;
    bool logged = false;
    for (const auto& line : run.d.log().lines()) {
      if (line.text.rfind("Ghost:", 0) == 0) ++ghostLines;
      if (c.logged && line.text.rfind(c.logged, 0) == 0) logged = true;
    }
    EXPECT_EQ(ghostLines, c.logged ? 1 : 0);
    EXPECT_EQ(logged, c.logged != nullptr);
  }
}

}  // namespace
