// The autopilot that records solutions: it finishes a winding level of the shipped "Game",
// and the lines it writes, replayed on a fresh game, drive the truck to the very same place;
// on a level with two faces too steep to drive it winches up each and finishes.
#include "app/autopilot.h"

#include <gtest/gtest.h>

#include "app/scenario.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/game_options.h"

namespace {

const char* kSetup =
    "set int CurLev 6\n"
    "set int HighLev 6\n"
    "load Game\n"
    "wait 60 frames\n";

mh::Vec3 truckPosition(mh::HeadlessDriver& d) {
  auto* truck = d.engine().findObjectOfType<mh::VehicleController>();
  return truck ? truck->gameObject().transform().position() : mh::Vec3{-1e9f, -1e9f, -1e9f};
}

TEST(Autopilot, FinishesAWindingLevelAndItsLinesReplayExactly) {
  mh::AutopilotOptions ap;
  ap.route = "/Levels/Level_06/Route";
  ap.finish = "InputManager_._Levelcmpt";
  ap.failed = "InputManager_._Levelfailed";
  mh::AutopilotResult r;
  mh::Vec3 recorded;
  {
    mh::HeadlessDriver d(game::hooks());
    ASSERT_TRUE(mh::ScenarioRunner(game::hooks()).runOn(d, kSetup).ok);
    r = mh::runAutopilot(d, ap);
    ASSERT_TRUE(r.arrived) << r.error;
    recorded = truckPosition(d);
  }
  // The route bends: a drive straight ahead would not have needed any steering.
  EXPECT_NE(r.lines.find("drive steer -"), std::string::npos);
  EXPECT_NE(r.lines.find("drive steer 0."), std::string::npos);
  mh::HeadlessDriver replay(game::hooks());
  mh::ScenarioResult res =
      mh::ScenarioRunner(game::hooks())
          .runOn(replay, std::string(kSetup) + r.lines + "expect shown InputManager_._Levelcmpt\n");
  ASSERT_TRUE(res.ok) << res.message();
  mh::Vec3 again = truckPosition(replay);
  EXPECT_EQ(again.x, recorded.x);
  EXPECT_EQ(again.y, recorded.y);
  EXPECT_EQ(again.z, recorded.z);
}

const char* kTwinSteps =
    "set int CurLev 14\n"
    "set int HighLev 14\n"
    "load Game\n"
    "wait 60 frames\n"
    "call InputManager_.tutorialoff\n";

mh::AutopilotOptions twinSteps() {
  mh::AutopilotOptions ap;
  ap.route = "/Levels/Level_14/Route";
  ap.finish = "InputManager_._Levelcmpt";
  ap.failed = "InputManager_._Levelfailed";
  ap.winchPoints = "/Levels/Level_14/WinchPoints";
  ap.winchButton = "/HUD/WinchTgl";
  return ap;
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(Autopilot, WinchesUpEachFaceAndItsLinesReplay) {
  mh::AutopilotResult r;
  {
    mh::HeadlessDriver d(game::hooks());
    ASSERT_TRUE(mh::ScenarioRunner(game::hooks()).runOn(d, kTwinSteps).ok);
    r = mh::runAutopilot(d, twinSteps());
    ASSERT_TRUE(r.arrived) << r.error << "\n" << r.lines;
  }
  // Two uses: each armed, anchored by a tap, and released.
  EXPECT_EQ(count(r.lines, "click /HUD/WinchTgl\n"), 4u) << r.lines;
  EXPECT_EQ(count(r.lines, "tap world "), 2u) << r.lines;
  // Released before it drives on: the last winch line is a release, not left armed.
  EXPECT_LT(r.lines.rfind("tap world "), r.lines.rfind("click /HUD/WinchTgl"));
  mh::HeadlessDriver replay(game::hooks());
  mh::ScenarioResult res =
      mh::ScenarioRunner(game::hooks())
          .runOn(replay, std::string(kTwinSteps) + r.lines + "expect shown InputManager_._Levelcmpt\n");
  EXPECT_TRUE(res.ok) << res.message();
}

TEST(Autopilot, SaysWhyItCannotWinch) {
  struct Case {
    const char* setup;   // extra lines before the drive
    const char* points;  // the winch points
    const char* button;
    const char* error;
  } cases[] = {
      {"", "/Levels/Level_14/NoSuchPoints", "/HUD/WinchTgl", "no winch points"},
      {"", "/Levels/Level_14/WinchPoints", "", "without a winch button"},
      {"", "/Levels/Level_14/FinishGate", "/HUD/WinchTgl", "has no child \"Stop\""},
      // Armed beforehand, the autopilot's click disarms the winch, so its tap takes no anchor.
      {"click /HUD/WinchTgl\n", "/Levels/Level_14/WinchPoints", "/HUD/WinchTgl", "placed no anchor"},
  };
  for (const Case& c : cases) {
    mh::HeadlessDriver d(game::hooks());
    ASSERT_TRUE(mh::ScenarioRunner(game::hooks()).runOn(d, std::string(kTwinSteps) + c.setup).ok);
    mh::AutopilotOptions ap = twinSteps();
    ap.winchPoints = c.points;
    ap.winchButton = c.button;
    mh::AutopilotResult r = mh::runAutopilot(d, ap);
    EXPECT_FALSE(r.arrived) << c.error;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.error << ": " << r.error;
  }
}

TEST(Autopilot, SaysWhyItCannotDrive) {
  struct Case {
    const char* route;
    const char* error;
  } cases[] = {
      {"/Levels/Level_06/NoSuchRoute", "no route"},
      {"/Levels/Level_06/Start", "has no waypoints"},
  };
  for (const Case& c : cases) {
    mh::HeadlessDriver d(game::hooks());
    ASSERT_TRUE(mh::ScenarioRunner(game::hooks()).runOn(d, kSetup).ok);
    mh::AutopilotOptions ap;
    ap.route = c.route;
    ap.finish = "InputManager_._Levelcmpt";
    mh::AutopilotResult r = mh::runAutopilot(d, ap);
    EXPECT_FALSE(r.arrived) << c.route;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.route << ": " << r.error;
  }
}

TEST(Autopilot, GivesUpWhereTheDriveFails) {
  // Steered into the water beside the route, the level fails and the autopilot says so.
  mh::HeadlessDriver d(game::hooks());
  ASSERT_TRUE(mh::ScenarioRunner(game::hooks()).runOn(d, kSetup).ok);
  mh::AutopilotOptions ap;
  ap.route = "/Levels/Level_06/Water_0";  // its one child, the surface, lies in the pool
  ap.finish = "InputManager_._Levelcmpt";
  ap.failed = "InputManager_._Levelfailed";
  mh::AutopilotResult r = mh::runAutopilot(d, ap);
  EXPECT_FALSE(r.arrived);
  EXPECT_NE(r.error.find("the drive failed"), std::string::npos) << r.error;
}

}  // namespace
