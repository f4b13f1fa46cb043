// The best run of a level: a run with a rewind in it is stored with its length and tape, a
// fresh game fed the stored tape from the start line finishes at exactly the stored step, a
// slower run leaves the best alone, and a damaged tape replays nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "app/headless_driver.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/game_options.h"
#include "game/level/BestRun.h"
#include "game/level/InputManager_.h"
#include "game/level/Rewind.h"
#include "game/register_game.h"
#include "game/shell/keys.h"

namespace {

struct LevelRun {
  mh::HeadlessDriver d{game::appOptions()};
  game::Rewind* rewind = nullptr;
  game::BestRun* best = nullptr;
  mh::VehicleController* truck = nullptr;

  LevelRun(int level, const std::string& storedSteps = "", const std::string& storedTape = "") {
    d.prefs().setInt(game::keys::CurLev.text, level);
    d.prefs().setInt(game::keys::HighLev.text, level);
    if (!storedSteps.empty()) {
      d.prefs().setInt(game::keys::bestSteps(level).text, std::stoi(storedSteps));
      d.prefs().setString(game::keys::bestRun(level).text, storedTape);
    }
    std::string error;
    EXPECT_TRUE(d.load("Game", &error)) << error;
    rewind = d.engine().findObjectOfType<game::Rewind>();
    best = d.engine().findObjectOfType<game::BestRun>();
    truck = d.engine().findObjectOfType<mh::VehicleController>();
  }
  bool finished() const {
    auto* im = game::InputManager_::im;
    return im && im->_Levelcmpt && im->_Levelcmpt->activeInHierarchy();
  }
  // Drives with inputs from the level's step count until the finish or `limit` steps.
  template <class Inputs>
  void driveUntilFinish(Inputs inputs, int limit, int rewindAt = -1) {
    while (!finished() && rewind->levelSteps < limit) {
      if (rewind->levelSteps == rewindAt) {
        rewind->rewindNow();
        rewindAt = -1;
      }
      mh::VehicleInputs in = inputs(rewind->levelSteps);
      truck->setScriptInput("throttle", in.throttle);
      truck->setScriptInput("brake", in.brake);
      truck->setScriptInput("steer", in.steer);
      d.frames(1);
    }
  }
};

// Inputs held for a third of a second at a time, as buttons and pedals are.
mh::VehicleInputs weave(int step) {
  float s = static_cast<float>(step / 20 * 20);
  return {step < 40 ? 0.0f : 0.9f + 0.1f * std::sin(s * 0.1f), step < 40 ? 0.5f : 0.0f, 0.06f * std::sin(s * 0.03f), 0};
}

TEST(BestRun, AStoredRunWithARewindReplaysInAFreshGameToTheSameFinishStep) {
  std::string steps, tape;
  {
    LevelRun run(1);
    ASSERT_TRUE(run.rewind && run.best && run.truck);
    run.driveUntilFinish(weave, 60 * 120, 600);
    ASSERT_TRUE(run.finished()) << "the drive did not reach the finish";
    run.d.frames(2);
    EXPECT_EQ(run.rewind->rewinds, 1);
    EXPECT_TRUE(run.best->storedBest);
    steps = std::to_string(run.d.prefs().getInt(game::keys::bestSteps(1).text, 0));
    tape = run.d.prefs().getString(game::keys::bestRun(1).text, "");
    EXPECT_EQ(std::stoi(steps), run.best->finishStep);
    // Runs of equal inputs: about 2 bytes a step here, against 16 for four floats a step.
    EXPECT_LT(tape.size(), 3u * static_cast<size_t>(run.best->finishStep)) << "the tape is not compact";
    std::printf("best run: %d steps, tape %zu bytes\n", run.best->finishStep, tape.size());
  }
  std::vector<mh::VehicleInputs> inputs;
  ASSERT_TRUE(game::BestRun::decode(tape, inputs));
  ASSERT_EQ(static_cast<int>(inputs.size()), std::stoi(steps));

  // The replay: a fresh game on the same level, the tape's inputs step by step.
  LevelRun replay(1, steps, tape);
  replay.driveUntilFinish(
      [&](int done) {
        return done < static_cast<int>(inputs.size()) ? inputs[static_cast<size_t>(done)] : mh::VehicleInputs{};
      },
      std::stoi(steps) + 600);
  ASSERT_TRUE(replay.finished()) << "the replay did not reach the finish";
  EXPECT_EQ(replay.rewind->levelSteps, std::stoi(steps)) << "the replay finished at another step";
  replay.d.frames(2);
  EXPECT_FALSE(replay.best->storedBest) << "an equal run is not a better one";
  EXPECT_EQ(replay.d.prefs().getString(game::keys::bestRun(1).text, ""), tape);
}

TEST(BestRun, TapeTextsRoundTripAndDamagedOnesReplayNothing) {
  std::vector<mh::VehicleInputs> tape = {{1, 0, 0.25f, 0}, {1, 0, 0.25f, 0}, {0, 1, -1, 1}, {0.3f, 0, -0.0f, 0}};
  std::string text = game::BestRun::encode(tape);
  EXPECT_EQ(text.rfind("1;2:", 0), 0u) << text;
  std::vector<mh::VehicleInputs> back;
  ASSERT_TRUE(game::BestRun::decode(text, back));
  ASSERT_EQ(back.size(), tape.size());
  EXPECT_TRUE(std::signbit(back[3].steer)) << "bits, not values: -0 stays -0";
  EXPECT_EQ(game::BestRun::encode(back), text);
  for (const char* bad : {"", "2;1:00000000,00000000,00000000,00000000;", "1;1:00000000,00000000,00000000;",
                          "1;0:00000000,00000000,00000000,00000000;", "1;1:7fc00000,00000000,00000000,00000000;",
                          "1;1:00000000,00000000,00000000,00000000", "1;99999999:00000000,00000000,00000000,00000000;",
                          "1;1:00000000,00000000,00000000,00000000x;"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(game::BestRun::decode(bad, back));
    EXPECT_TRUE(back.empty());
  }
  EXPECT_EQ(game::BestRun::timeText(2550), "0:42.5");
  EXPECT_EQ(game::BestRun::timeText(60 * 75), "1:15.0");
}

}  // namespace
