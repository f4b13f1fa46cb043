// The countdown and the stopwatch, counted in physics steps: when the countdown fails the
// level, what its label shows, the continue, a clock set to zero, and the stopwatch.
#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "game/level/InputManager_.h"
#include "game/level/Timer_Script.h"
#include "game/level/Timer_Script1.h"
#include "tests/common/test_world.h"

namespace {

using namespace game;

// A minimal scene for either clock type: the level controller with its failed panel, one level,
// one truck, and a clock that writes to a label. The constructor runs one frame, so the clock has
// started but not yet counted when a test takes over.
template <class T>
struct TimerScene : mh::test::GameWorld {
  InputManager_* im = nullptr;
  T* timer = nullptr;
  mh::Text* label = nullptr;

  // `pausedBeforeStart`: the scene before left the time scale at 0, after the level
  // controller's creation set it to 1.
  TimerScene(float minutes, float seconds, bool pausedBeforeStart = false) {
    begin();
    auto& input = make("Input");
    im = input.addComponent<InputManager_>();
    im->_Levelfailed = &make("LevelFailed", &input, false);
    im->All_Levels = {&make("Level0")};
    im->AllCars = {&make("Truck0")};
    auto& clock = make("Clock");
    label = clock.addComponent<mh::Text>();
    timer = clock.addComponent<T>();
    timer->Minutes = minutes;
    timer->Sec_ = seconds;
    timer->Timerdisplay = label;
    end({&input, im->All_Levels[0].get(), im->AllCars[0].get(), &clock});
    // Set after end() and before the first frame, so the clock's start is what meets the stopped
    // time.
    if (pausedBeforeStart) engine.time().setTimeScale(0);
    frames(1);  // the first frame runs start; its physics step came before it
  }
  long long stepsRun() { return engine.time().fixedStepCount(); }
  // Runs single physics steps until the level-failed panel opens; the count since the
  // timer started, or -1.
  long long stepsUntilFail(long long limit) {
    // Counting is relative to the call, so steps already run must be taken off the expected
    // number. Time must be running: a frame without a physics step brings the loop no nearer to
    // its limit.
    long long from = stepsRun();
    while (stepsRun() - from < limit) {
      frames(1);
      if (im->_Levelfailed->activeSelf()) return stepsRun() - from;
    }
    return -1;
  }
  bool failed() const { return im->_Levelfailed->activeSelf(); }
};
using Countdown = TimerScene<Timer_Script>;
using Stopwatch = TimerScene<Timer_Script1>;

// The failing step is (minutes * 60 + seconds) * 60, so 1:30 gives 90 * 60 = 5400. The label reads
// minutes, seconds left and steps into the current second; a full minute is shown as 60 seconds of
// the minute below, hence "0:60:1" after one step of 1:00.
TEST(Countdown, FailsOnTheStepTheSecondsReachZero) {
  struct Case {
    float minutes, seconds;
    long long failStep;
    const char* afterOne;
  };
  const Case cases[] = {
      {1, 0, 3600, "0:60:1"}, {0, 30, 1800, "0:30:1"}, {2, 0, 7200, "1:60:1"},
      {0, 1, 60, "0:1:1"},    {1, 30, 5400, "1:30:1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(clockText(c.minutes, c.seconds, 0));
    Countdown s(c.minutes, c.seconds);
    s.frames(1);
    EXPECT_EQ(s.label->text, c.afterOne);
    // One step was spent on the label check above, so a one-second clock fails 59 steps later.
    EXPECT_EQ(s.stepsUntilFail(c.failStep + 10), c.failStep - 1);
    EXPECT_EQ(s.label->text, "0:0:0");
    // Despite its name, TimerOn being true means that the clock is stopped.
    EXPECT_TRUE(s.timer->TimerOn);
    EXPECT_FALSE(s.timer->enabled());
  }
}

// Steps count up while seconds count down. The 60th step ends the second, and what would be 1:00
// is written as 0:60.
TEST(Countdown, MinuteBoundaryNeverShowsZeroSeconds) {
  Countdown s(1, 1);
  s.frames(59);
  EXPECT_EQ(s.label->text, "1:1:59");
  s.frames(1);
  EXPECT_EQ(s.label->text, "0:60:0");
}

TEST(Countdown, ExpiredHoldsZeroAndRaisesNoFurtherFail) {
  Countdown s(0, 1);
  ASSERT_EQ(s.stepsUntilFail(100), 60);
  // The panel is closed by hand, so a second fail would be seen as it opening again.
  s.im->_Levelfailed->setActive(false);
  s.frames(200);
  EXPECT_FALSE(s.failed());
  EXPECT_EQ(s.label->text, "0:0:0");
}

// Both ways of continuing go through the same checks, called by member pointer: each switches the
// expired clock back on and clears TimerOn.
TEST(Countdown, ContinueGivesTenSecondsAndFailsAgain) {
  for (auto cont : {&Timer_Script::Continue_afterwatchvideo, &Timer_Script::Continue_withGoldCoins}) {
    Countdown s(0, 2);
    s.store().setInt("TotalCoinsGame", 500);
    ASSERT_GT(s.stepsUntilFail(200), 0);
    s.im->_Levelfailed->setActive(false);
    (s.timer->*cont)();
    EXPECT_TRUE(s.timer->enabled());
    EXPECT_FALSE(s.timer->TimerOn);
    EXPECT_FALSE(s.failed()) << "continuing does not touch the panel";
    EXPECT_EQ(s.store().getInt("TotalCoinsGame"), 500) << "nothing is charged";
    s.frames(1);
    EXPECT_EQ(s.label->text, "0:10:1");
    // Ten seconds are 600 steps, and the label check above has used one.
    EXPECT_EQ(s.stepsUntilFail(700), 599) << "600 steps after the continue";
  }
}

// Negative minutes or seconds count as run out too, and the label shows plain zeros instead of the
// negative value.
TEST(Countdown, AClockSetToZeroRunsOutOnItsFirstStep) {
  struct Case {
    float minutes, seconds;
  };
  for (const auto& c : {Case{0, 0}, Case{0, -5}, Case{-1, 0}}) {
    SCOPED_TRACE(clockText(c.minutes, c.seconds, 0));
    Countdown s(c.minutes, c.seconds);
    s.frames(1);
    EXPECT_TRUE(s.failed());
    EXPECT_EQ(s.label->text, "0:0:0");
    EXPECT_FALSE(s.timer->enabled());
  }
}

TEST(Timers, BothSetTheTimeScaleToOneAtTheirFirstFrame) {
  Countdown countdown(0, 5, true);
  EXPECT_EQ(countdown.engine.time().timeScale(), 1.0f);
  Stopwatch stopwatch(0, 0, true);
  EXPECT_EQ(stopwatch.engine.time().timeScale(), 1.0f);
}

// The clock is let run for one step first, so the label holds a counted value that 30 paused
// frames must leave alone.
TEST(Countdown, NoStepsWhilePaused) {
  Countdown s(0, 5);
  s.frames(1);
  std::string before = s.label->text;
  s.engine.time().setTimeScale(0);
  s.frames(30);
  EXPECT_EQ(s.label->text, before);
}

TEST(Stopwatch, CountsUpFromZero) {
  struct Case {
    int steps;
    const char* shows;
  };
  // The cases sit on either side of each carry: step 60 turns into a second, and 3599 = 59 * 60 +
  // 59 is the last step before the first minute.
  const Case cases[] = {{1, "0:0:1"}, {59, "0:0:59"}, {60, "0:1:0"}, {61, "0:1:1"}, {3599, "0:59:59"}, {3600, "1:0:0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.steps);
    Stopwatch s(0, 0);
    // The first frame's step ran before start; count from the stopwatch's own steps.
    s.frames(c.steps);
    EXPECT_EQ(s.label->text, c.shows);
    EXPECT_FALSE(s.failed());
  }
}

TEST(Stopwatch, StoppedStillWritesTheLabel) {
  Stopwatch s(2, 5);
  s.timer->TimerOn = true;
  // Milli_ holds steps within the current second, not milliseconds. The 7 set here reaches the
  // label although counting is stopped, and ten frames do not raise it.
  s.timer->Milli_ = 7;
  s.frames(10);
  EXPECT_EQ(s.label->text, "2:5:7");
}

}  // namespace
