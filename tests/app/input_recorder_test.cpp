// The window recorder's lines: a drive given as raw input (keys, a held stick, a finger on
// the GAS pedal) is written down as it is applied, and those lines, replayed on a fresh game
// from the same start, leave the truck in the very same pose.
#include "app/input_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

#include "app/scenario.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/game_options.h"
#include "game/register_game.h"

namespace {

const char* kSetup =
    "set int CurLev 5\n"
    "set int HighLev 5\n"
    "load Game\n"
    "wait 60 frames\n";

struct Pose {
  mh::Vec3 position;
  mh::Quat rotation;
};

Pose truckPose(mh::HeadlessDriver& d) {
  auto* truck = d.engine().findObjectOfType<mh::VehicleController>();
  if (!truck) return {{-1e9f, -1e9f, -1e9f}, {}};
  return {truck->gameObject().transform().position(), truck->gameObject().transform().rotation()};
}

TEST(InputRecorder, AScriptedDriveReplaysToTheSamePose) {
  // What a player does, frame by frame: keys, a stick, a finger held on the GAS pedal (bottom
  // right of the 1280x720 screen) that slides a little while held.
  std::map<int, std::function<void(mh::Input&)>> script = {
      {3, [](mh::Input& in) { in.queueKey("up", true); }},
      {50, [](mh::Input& in) { in.queueKey("right", true); }},
      {71, [](mh::Input& in) { in.queueKey("right", false); }},
      {90, [](mh::Input& in) { in.queueKey("up", false); }},
      {91,
       [](mh::Input& in) {
         in.queueTouch(0, mh::TouchPhase::Began, {1180, 110});
       }},
      {120,
       [](mh::Input& in) {
         in.queueTouch(0, mh::TouchPhase::Moved, {1182, 111});
         in.queueTouch(0, mh::TouchPhase::Moved, {1183.5f, 112});
       }},
      {130, [](mh::Input& in) { in.setAxis("Horizontal", -0.35f); }},
      {170, [](mh::Input& in) { in.setAxis("Horizontal", 0); }},
      {200,
       [](mh::Input& in) {
         in.queueTouch(0, mh::TouchPhase::Ended, {1183.5f, 112});
       }},
      {215, [](mh::Input& in) { in.queueButton("Fire2", true); }},
      {216, [](mh::Input& in) { in.queueButton("Fire2", false); }},
  };
  std::string lines;
  Pose recorded, start;
  {
    mh::HeadlessDriver d(game::hooks());
    ASSERT_TRUE(mh::ScenarioRunner(game::hooks()).runOn(d, kSetup).ok);
    start = truckPose(d);
    auto& rec = d.engine().addSystem<mh::InputRecorder>(d.engine());
    mh::Input& in = d.engine().system<mh::Input>();
    for (int f = 0; f < 260; ++f) {
      if (auto it = script.find(f); it != script.end()) it->second(in);
      d.frames(1);
    }
    rec.stop();
    lines = rec.text();
    recorded = truckPose(d);
    EXPECT_EQ(rec.frames(), 260);
  }
  // The input drove the truck: it is well away from the start line and turned.
  EXPECT_GT(std::hypot(recorded.position.x - start.position.x, recorded.position.z - start.position.z), 10.0f);
  EXPECT_NE(lines.find("touch began 0 1180.00 110.00\n"), std::string::npos) << lines;
  // A finger's moves within a frame come down to the last one.
  EXPECT_EQ(lines.find("touch moved 0 1182.00"), std::string::npos) << lines;
  EXPECT_NE(lines.find("touch moved 0 1183.50 112.00\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("axis Horizontal -0.35\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("key down up\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("button down Fire2\n"), std::string::npos) << lines;
  // Frames without input are one wait, never two waits in a row.
  EXPECT_EQ(lines.find("frames\nwait"), std::string::npos) << lines;

  mh::HeadlessDriver replay(game::hooks());
  mh::ScenarioResult res = mh::ScenarioRunner(game::hooks()).runOn(replay, std::string(kSetup) + lines);
  ASSERT_TRUE(res.ok) << res.message();
  Pose again = truckPose(replay);
  EXPECT_EQ(again.position.x, recorded.position.x);
  EXPECT_EQ(again.position.y, recorded.position.y);
  EXPECT_EQ(again.position.z, recorded.position.z);
  EXPECT_EQ(again.rotation.y, recorded.rotation.y);
}

TEST(InputRecorder, NumbersReadBackAsTheSameFloat) {
  const struct {
    float v;
    const char* text;  // what it is written as, where that is known
  } cases[] = {{0.5f, "0.50"},      {-0.35f, "-0.35"}, {1180, "1180.00"},     {-0.0f, "0.00"},
               {1.0f / 3, nullptr}, {1e-7f, nullptr},  {123456.78f, nullptr}, {0.123f, nullptr}};
  for (const auto& c : cases) {
    std::string s = mh::InputRecorder::number(c.v);
    SCOPED_TRACE(s);
    EXPECT_EQ(std::strtof(s.c_str(), nullptr), c.v);
    if (c.text) {
      EXPECT_EQ(s, c.text);
    }
  }
}

}  // namespace
