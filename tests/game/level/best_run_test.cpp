// The best run of a level: a run with a rewind in it is stored with its length and tape, a
// fresh game fed the stored tape from the start line finishes at exactly the stored step (a
// winch level too, the winch worked from the tape), a slower run leaves the best alone, and a
// damaged tape replays nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "app/headless_driver.h"
#include "app/scenario.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/game_options.h"
#include "game/level/BestRun.h"
#include "game/level/InputManager_.h"
#include "game/level/Rewind.h"
#include "game/register_game.h"
#include "game/shell/keys.h"
#include "tests/game/level/level_run.h"

namespace {

using game::test::LevelRun;
using game::test::weave;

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
  game::RunTape decoded;
  ASSERT_TRUE(game::BestRun::decode(tape, decoded));
  const auto& inputs = decoded.inputs;
  ASSERT_EQ(static_cast<int>(inputs.size()), std::stoi(steps));
  EXPECT_TRUE(decoded.events.empty()) << "the winch was not used";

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

// Level 12's solution winches up a cliff face: WINCH on, a tap on the ground ahead, full
// throttle, WINCH off over the top. Its tape, fed to a fresh game with the winch worked
// straight from the tape's events, finishes at the stored step; the same inputs without the
// winch do not get up the face.
TEST(BestRun, AWinchRunReplaysWithItsAnchoringToTheSameFinishStep) {
  const int level = 12;
  auto [steps, tape] = game::test::solutionRun(level);
  ASSERT_GT(steps, 0) << "the solution stored no best run";
  game::RunTape decoded;
  ASSERT_TRUE(game::BestRun::decode(tape, decoded)) << tape.substr(0, 200);
  using K = game::TapeEvent::Kind;
  std::string kinds;
  for (const auto& e : decoded.events) kinds += static_cast<char>(e.kind);
  EXPECT_EQ(kinds, "waw") << "WINCH on, the stake, WINCH off (which lets the cable go)";
  ASSERT_EQ(decoded.events.size(), 3u);
  EXPECT_EQ(decoded.events[1].kind, K::Anchor);
  EXPECT_EQ(decoded.events[0].step + 1, decoded.events[1].step) << "the tap comes a frame after the button";

  auto replay = [&](game::RunTape t) {
    LevelRun run(level);
    game::TapeReplay player(std::move(t));
    while (!run.finished() && run.rewind->levelSteps < steps + 600) {
      if (!player.apply(run.d.engine(), run.rewind->levelSteps + 1)) run.truck->clearScriptInput();
      run.d.frames(1);
    }
    return run.finished() ? run.rewind->levelSteps : -1;
  };
  EXPECT_EQ(replay(decoded), steps) << "the replay finished at another step (-1: not at all)";
  game::RunTape noWinch = decoded;
  noWinch.events.clear();
  EXPECT_NE(replay(noWinch), steps) << "the winch made no difference: this test shows nothing";
}

// Level 12's solution, but the player rewinds right after the tap, back to before WINCH was
// pressed (the button goes back off with it), presses it and taps again and drives on: the run
// is kept, and its tape replays to its finish step.
TEST(BestRun, ARunRewoundOverItsAnchoringReplaysToItsFinishStep) {
  const int level = 12;
  std::ifstream in(std::string(MH_TEST_DATA_DIR) + "/scenarios/solutions/level_12.scn");
  std::string solution((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t tap = solution.find("tap world");
  ASSERT_NE(tap, std::string::npos);
  size_t tapEnd = solution.find('\n', tap) + 1;
  size_t press = solution.rfind("click /HUD/WinchTgl", tap);
  ASSERT_NE(press, std::string::npos);
  // The tap, a few frames of it, back past it and the press (the newest keyframe at least
  // 0.2 s old), and the drive again from the press on.
  std::string text = solution.substr(0, tapEnd) + "wait 12 frames\nexpect field Winch.anchorAssignd == true\n" +
                     "set field Rewind.backSeconds 0.2\ncall Rewind.RewindBack\nwait 1 frames\n" +
                     "expect field Winch.anchorAssignd == false\nexpect field Rewind.rewinds == 1\n" +
                     "expect field WinchUI.check == false\n" + solution.substr(press);
  mh::HeadlessDriver d{game::hooks()};
  mh::ScenarioRunner runner(game::hooks());
  auto r = runner.runOn(d, text);
  ASSERT_TRUE(r.ok) << r.message();
  d.frames(2);
  int steps = d.prefs().getInt(game::keys::bestSteps(level).text, 0);
  ASSERT_GT(steps, 0) << "the run over a rewound anchoring was not kept";
  game::RunTape tape;
  ASSERT_TRUE(game::BestRun::decode(d.prefs().getString(game::keys::bestRun(level).text, ""), tape));
  std::string kinds;
  for (const auto& e : tape.events) kinds += static_cast<char>(e.kind);
  EXPECT_EQ(kinds, "waw") << "the first stake is gone from the tape with the rewind";

  LevelRun run(level);
  game::TapeReplay player(tape);
  while (!run.finished() && run.rewind->levelSteps < steps + 600) {
    if (!player.apply(run.d.engine(), run.rewind->levelSteps + 1)) run.truck->clearScriptInput();
    run.d.frames(1);
  }
  EXPECT_TRUE(run.finished());
  EXPECT_EQ(run.rewind->levelSteps, steps) << "the replay finished at another step";
}

TEST(BestRun, TapeTextsRoundTripAndDamagedOnesReplayNothing) {
  game::RunTape tape;
  tape.inputs = {{1, 0, 0.25f, 0}, {1, 0, 0.25f, 0}, {0, 1, -1, 1}, {0.3f, 0, -0.0f, 0}};
  using K = game::TapeEvent::Kind;
  tape.events = {{1, K::Winch, {}},     {2, K::Anchor, {1.5f, -0.0f, 1e-30f}},
                 {2, K::Fire2Down, {}}, {3, K::Fire2Up, {}},
                 {3, K::Release, {}},   {4, K::Winch, {}}};
  tape.truck = {{"currentcarid", 3}, {"mudhaul.truck3.gearing", -0.25f}};
  std::string text = game::BestRun::encode(tape);
  EXPECT_EQ(text.rfind("2;2:", 0), 0u) << text;
  game::RunTape back;
  ASSERT_TRUE(game::BestRun::decode(text, back));
  ASSERT_EQ(back.inputs.size(), tape.inputs.size());
  EXPECT_TRUE(std::signbit(back.inputs[3].steer)) << "bits, not values: -0 stays -0";
  ASSERT_EQ(back.events.size(), tape.events.size());
  EXPECT_TRUE(std::signbit(back.events[1].point.y));
  EXPECT_EQ(back.events[1].point.z, 1e-30f);
  ASSERT_EQ(back.truck.size(), 2u);
  EXPECT_EQ(back.truck[1].key, "mudhaul.truck3.gearing");
  EXPECT_EQ(std::get<float>(back.truck[1].value), -0.25f);
  EXPECT_EQ(game::BestRun::encode(back), text);
  // ... and one without the truck too.
  ASSERT_TRUE(game::BestRun::decode(text.substr(0, text.rfind('|')), back));
  EXPECT_EQ(back.events.size(), tape.events.size());
  EXPECT_TRUE(back.truck.empty());

  // A tape of the first version (inputs only) still reads.
  ASSERT_TRUE(game::BestRun::decode("1;2:3f800000,00000000,00000000,00000000;", back));
  EXPECT_EQ(back.inputs.size(), 2u);
  EXPECT_TRUE(back.events.empty());

  const std::string run = "1:00000000,00000000,00000000,00000000;";
  for (const std::string& bad :
       std::vector<std::string>{"", "3;" + run + "|", "1;1:00000000,00000000,00000000;", "1;0:" + run.substr(2),
                                "1;1:7fc00000,00000000,00000000,00000000;", "1;1:00000000,00000000,00000000,00000000",
                                "1;99999999:00000000,00000000,00000000,00000000;",
                                // a count that wraps the step total round to a small one
                                "1;" + run + "18446744073709551615:00000000,00000000,00000000,00000000;",
                                "1;" + run.substr(0, run.size() - 1) + "x;",
                                "2;" + run,                        // no event list
                                "2;" + run + "|w2;",               // after the last step
                                "2;" + run + run + "|w2;w1;",      // out of order
                                "2;" + run + "|w0;",               // before the first step
                                "2;" + run + "|x1;",               // no such event
                                "2;" + run + "|w1",                // cut short
                                "2;" + run + "|a1:7f800000,0,0;",  // a stake at infinity
                                "2;" + run + "|a1:00000000,00000000;", "2;" + run + "|w1x;"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(game::BestRun::decode(bad, back));
    EXPECT_TRUE(back.inputs.empty() && back.events.empty());
  }
  EXPECT_EQ(game::BestRun::timeText(2550), "0:42.5");
  EXPECT_EQ(game::BestRun::timeText(60 * 75), "1:15.0");
}

}  // namespace
