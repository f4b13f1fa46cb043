// Controller events as the window hands them over, turned into the axes, buttons and keys the
// truck and the winch read: sequences of made-up events per case, no device needed.
#include "engine/input/gamepad.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/input/input.h"

namespace {

using mh::Gamepads;
using mh::PadAction;
using mh::PadAxis;
using mh::PadButton;

// One controller event, filled by position through the helpers below, so the order of the fields
// matters. Only an Axis step uses axis and raw, and only Press and Release use button; the
// defaults fill the places a step does not need.
struct Step {
  enum Kind { Axis, Press, Release, Unplug, Off, On } kind;
  int pad;
  PadAxis axis = PadAxis::LeftX;
  int raw = 0;
  PadButton button = PadButton::A;
};
Step axis(int pad, PadAxis a, int raw) { return {Step::Axis, pad, a, raw}; }
Step press(int pad, PadButton b) { return {Step::Press, pad, PadAxis::LeftX, 0, b}; }
Step release(int pad, PadButton b) { return {Step::Release, pad, PadAxis::LeftX, 0, b}; }
Step unplug(int pad) { return {Step::Unplug, pad}; }
// setEnabled() takes no pad, so the 0 here and in switchOn() is a filler, not the first pad.
Step switchOff() { return {Step::Off, 0}; }
Step switchOn() { return {Step::On, 0}; }

struct Case {
  const char* name;
  std::vector<Step> steps;
  float vertical, horizontal;
  bool fire2, handbrake;
  std::vector<PadAction> actions;  // the actions the presses returned, in order
};

// Each row replays its steps and then compares what Input holds at the end. The rows fix the
// mixing: Vertical is right trigger minus left, Horizontal is left stick plus d-pad kept within -1
// to 1, and pads add up, so full throttle on pad 0 with full brake on pad 1 gives 1 - 1 = 0.
TEST(Gamepad, EventsBecomeTheTrucksInput) {
  const float full = 1.0f;
  // Worked out with scaled() so the expected brake follows the dead zone: 16384 is half the raw
  // range, but what is left after the dead zone need not be 0.5.
  const float half = Gamepads::scaled(16384, Gamepads::kTriggerDeadZone);
  const Case cases[] = {
      {"right trigger is throttle", {axis(0, PadAxis::TriggerRight, 32767)}, full, 0, false, false, {}},
      {"left trigger is brake", {axis(0, PadAxis::TriggerLeft, 16384)}, -half, 0, false, false, {}},
      {"both triggers: the difference",
       {axis(0, PadAxis::TriggerRight, 32767), axis(0, PadAxis::TriggerLeft, 16384)},
       full - half,
       0,
       false,
       false,
       {}},
      {"a resting trigger reads 0",
       {axis(0, PadAxis::TriggerRight, Gamepads::kTriggerDeadZone)},
       0,
       0,
       false,
       false,
       {}},
      {"stick left steers left", {axis(0, PadAxis::LeftX, -32768)}, 0, -1, false, false, {}},
      {"stick inside the dead zone", {axis(0, PadAxis::LeftX, 7000)}, 0, 0, false, false, {}},
      {"stick back to the middle",
       {axis(0, PadAxis::LeftX, 32767), axis(0, PadAxis::LeftX, 0)},
       0,
       0,
       false,
       false,
       {}},
      {"the other stick and up-down do not drive",
       {axis(0, PadAxis::LeftY, 32767), axis(0, PadAxis::RightX, 32767)},
       0,
       0,
       false,
       false,
       {}},
      {"d-pad steers", {press(0, PadButton::DpadRight)}, 0, 1, false, false, {}},
      {"d-pad and stick clamp at full",
       {press(0, PadButton::DpadRight), axis(0, PadAxis::LeftX, 32767)},
       0,
       1,
       false,
       false,
       {}},
      {"B holds Fire2, Y the handbrake", {press(0, PadButton::B), press(0, PadButton::Y)}, 0, 0, true, true, {}},
      {"B released", {press(0, PadButton::B), release(0, PadButton::B)}, 0, 0, false, false, {}},
      {"A, X and Start are actions",
       {press(0, PadButton::A), release(0, PadButton::A), press(0, PadButton::X), press(0, PadButton::Start)},
       0,
       0,
       false,
       false,
       {PadAction::Winch, PadAction::Tow, PadAction::Pause}},
      {"a repeated press is not a second press",
       {press(0, PadButton::A), press(0, PadButton::A)},
       0,
       0,
       false,
       false,
       {PadAction::Winch}},
      {"two pads add up",
       {axis(0, PadAxis::TriggerRight, 32767), axis(1, PadAxis::TriggerLeft, 32767)},
       0,
       0,
       false,
       false,
       {}},
      {"B held on two pads: one letting go keeps it",
       {press(0, PadButton::B), press(1, PadButton::B), release(0, PadButton::B)},
       0,
       0,
       true,
       false,
       {}},
      {"unplugging lets go of all that pad held",
       {axis(0, PadAxis::TriggerRight, 32767), axis(0, PadAxis::LeftX, 32767), press(0, PadButton::B),
        press(0, PadButton::Y), unplug(0)},
       0,
       0,
       false,
       false,
       {}},
      {"unplugging one pad keeps the other's",
       {axis(0, PadAxis::TriggerRight, 32767), press(1, PadButton::B), axis(1, PadAxis::LeftX, -32768), unplug(0)},
       0,
       -1,
       true,
       false,
       {}},
      {"switched off: what is held lets go",
       {axis(0, PadAxis::TriggerRight, 32767), axis(0, PadAxis::LeftX, -32768), press(0, PadButton::B),
        press(0, PadButton::Y), switchOff()},
       0,
       0,
       false,
       false,
       {}},
      {"switched off: moves and presses drive nothing",
       {switchOff(), axis(0, PadAxis::TriggerRight, 32767), press(0, PadButton::B), press(0, PadButton::A),
        press(0, PadButton::Start)},
       0,
       0,
       false,
       false,
       {}},
      {"switched on again: the next move drives",
       {switchOff(), axis(0, PadAxis::TriggerLeft, 32767), switchOn(), axis(0, PadAxis::TriggerRight, 32767),
        press(0, PadButton::X)},
       full,
       0,
       false,
       false,
       {PadAction::Tow}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New objects for each row, so a trigger or button one row leaves held cannot reach the next.
    mh::Engine engine;
    mh::Input in(engine);
    Gamepads pads;
    std::vector<PadAction> actions;
    for (const Step& s : c.steps) {
      PadAction a = PadAction::None;
      if (s.kind == Step::Axis)
        pads.axisMoved(s.pad, s.axis, s.raw, in);
      else if (s.kind == Step::Unplug)
        pads.removed(s.pad, in);
      else if (s.kind == Step::Off || s.kind == Step::On)
        pads.setEnabled(s.kind == Step::On, in);
      else
        a = pads.buttonChanged(s.pad, s.button, s.kind == Step::Press, in);
      // buttonChanged() gives None for a release, for B or Y, and for a press of a button already
      // down, so A pressed twice leaves a single Winch.
      if (a != PadAction::None) actions.push_back(a);
      in.beginFrame();  // one frame per event, as the window delivers them
    }
    // Read after the last beginFrame(), so held input must outlast the frame its event came in.
    EXPECT_FLOAT_EQ(in.axis("Vertical"), c.vertical);
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), c.horizontal);
    EXPECT_EQ(in.button("Fire2"), c.fire2);
    EXPECT_EQ(in.key("space"), c.handbrake);
    EXPECT_EQ(actions, c.actions);
  }
}

// Fixes the curve: 0 up to and including the dead zone, then a climb to 1 over the rest of the
// range, with the sign kept.
TEST(Gamepad, ScaledRisesFromTheDeadZoneToFull) {
  EXPECT_EQ(Gamepads::scaled(0, 8000), 0.0f);
  EXPECT_EQ(Gamepads::scaled(8000, 8000), 0.0f);
  EXPECT_GT(Gamepads::scaled(8001, 8000), 0.0f);
  // 100 past the edge, out of the 24767 left, is about 0.004. Dividing the raw value by 32767
  // would give about 0.25, a jump as the stick leaves the dead zone.
  EXPECT_LT(Gamepads::scaled(8100, 8000), 0.01f);
  EXPECT_FLOAT_EQ(Gamepads::scaled(32767, 8000), 1.0f);
  EXPECT_FLOAT_EQ(Gamepads::scaled(-32768, 8000), -1.0f);  // one past the top, clamped
  EXPECT_FLOAT_EQ(Gamepads::scaled(-20383, 8000), -Gamepads::scaled(20383, 8000));
}

// The axes have other writers, so removing an unknown pad must neither write a 0 over the 0.4 nor
// add an entry for that pad.
TEST(Gamepad, NothingIsTouchedBeforeAPadSpeaks) {
  mh::Engine engine;
  mh::Input in(engine);
  in.setAxis("Vertical", 0.4f);  // a scenario's `axis` line
  Gamepads pads;
  pads.removed(3, in);  // a pad never seen
  EXPECT_FLOAT_EQ(in.axis("Vertical"), 0.4f);
  EXPECT_EQ(pads.connected(), 0);
}

TEST(Gamepad, PauseStopsTimeAndGivesWayToOthers) {
  mh::Time t;
  mh::PadPause p;
  // Not 1, so that putting back the old scale can be told apart from resetting to normal speed.
  t.setTimeScale(0.5f);
  p.toggle(t);
  EXPECT_TRUE(p.paused());
  EXPECT_EQ(t.timeScale(), 0.0f);
  p.toggle(t);
  EXPECT_EQ(t.timeScale(), 0.5f);  // the scale it found

  // A new scene set time running while paused: the next Start pauses, it does not "resume".
  p.toggle(t);
  t.setTimeScale(1);
  // p was left paused, yet time runs at 1, so this toggle has to heed the current scale: flipping
  // a flag alone would count as a resume.
  p.toggle(t);
  EXPECT_TRUE(p.paused());
  EXPECT_EQ(t.timeScale(), 0.0f);
  // Resumes, so the next part starts with p not paused.
  p.toggle(t);

  // Paused during an ad's own pause: resuming keeps the ad's 0; the ad ends and restores it.
  t.setTimeScale(0);
  // The first toggle finds 0 and the second puts that 0 back; going to 1 would restart time under
  // the ad.
  p.toggle(t);
  p.toggle(t);
  EXPECT_EQ(t.timeScale(), 0.0f);
}

}  // namespace
