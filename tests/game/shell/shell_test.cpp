// Start-up, the delayed scene loader, the kept object, the reminders of a launch and the
// field copier.
#include <gtest/gtest.h>

#include <cmath>

#include "app/headless_driver.h"
#include "engine/input/gamepad.h"
#include "engine/prefs/prefs_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_loader.h"
#include "engine/services/services.h"
#include "engine/ui/ui.h"
#include "game/game_options.h"
#include "game/shell/GamepadSetting.h"
#include "game/shell/LoadNext.h"
#include "game/shell/PrivacySettings.h"
#include "game/shell/QualitySetting.h"
#include "game/shell/copycat.h"
#include "game/shell/progress.h"
#include "tests/common/test_world.h"

namespace game {
namespace {

// Each row gets a driver of its own, so no row's count leaks into the next. The keys are planted
// before launch(), and the single frame after it gives the start-up scene its chance to count and
// to clear.
TEST(StartUp, EveryLaunchCountsAndClearsThePopupKeys) {
  struct Case {
    const char* name;
    // Tells a key that was never written from one stored as 0. Both rows must end at 1, so a
    // missing count is taken as 0 launches.
    bool present;
    int stored;
    int after;
  } cases[] = {
      {"first launch", false, 0, 1},
      {"second launch", true, 1, 2},
      {"stored as 0", true, 0, 1},
      {"many launches", true, 41, 42},
      // A count cannot wrap to a negative number of launches.
      {"at the largest count", true, 2147483647, 2147483647},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mh::HeadlessDriver d{hooks()};
    if (c.present) d.prefs().setInt("SceneLoadCount", c.stored);
    // Planted as 1 because a key that was never written also reads 0; only a value that was there
    // first can show that the launch cleared it.
    d.prefs().setInt("RatePopup", 1);
    d.prefs().setInt("SharkLevelPopup", 1);
    ASSERT_TRUE(d.launch());
    d.frames(1);
    EXPECT_EQ(d.prefs().getInt("SceneLoadCount"), c.after);
    EXPECT_EQ(d.prefs().getInt("RatePopup"), 0);
    EXPECT_EQ(d.prefs().getInt("SharkLevelPopup"), 0);
  }
}

// restart() begins a new launch on the same save, so the second launch finds the 1 left by the
// first and stores 2.
TEST(StartUp, TwoLaunchesOnOneSaveCountTwo) {
  mh::HeadlessDriver d{hooks()};
  ASSERT_TRUE(d.launch());
  d.frames(1);
  ASSERT_TRUE(d.restart());
  d.frames(1);
  EXPECT_EQ(d.prefs().getInt("SceneLoadCount"), 2);
}

// "Main" loads in the first frame at which ten seconds of scaled time have passed since the
// start-up scene's first frame, whatever the frame length or the time scale.
TEST(StartUp, MainLoadsAfterExactlyTenSecondsOfScaledTime) {
  // The number of frames differs by row while the scaled wait stays the same: 1/60 s at scale 1
  // takes about 600 frames, at scale 0.5 about 1200 and at scale 2 about 300.
  struct Case {
    float frame;
    float scale;
  } cases[] = {{1.0f / 60, 1}, {1.0f / 30, 1}, {0.1f, 1}, {1.0f / 60, 0.5f}, {1.0f / 60, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame << " scale " << c.scale);
    mh::HeadlessDriver d{hooks()};
    d.setFrameTime(c.frame);
    d.engine().time().setTimeScale(c.scale);
    ASSERT_TRUE(d.launch());
    d.frames(1);
    // Read after the first frame, since the wait is counted from there and not from launch().
    const double started = d.engine().time().timePrecise();
    double before = started;
    // The limit of 30 scaled seconds ends the loop if "Main" never loads, and the assertion below
    // it then fails instead of the test hanging.
    while (d.engine().sceneName() != "Main" && d.engine().time().timePrecise() < started + 30) {
      // Keeps the time from just before the newest frame, so when the loop ends `before` belongs
      // to the last frame still spent waiting.
      before = d.engine().time().timePrecise();
      d.frames(1);
    }
    ASSERT_EQ(d.engine().sceneName(), "Main");
    double at = d.engine().time().timePrecise();
    // Together the two bounds pin the load to the one frame that crosses ten seconds. The small
    // margins absorb the rounding of adding up frame lengths such as 1/60, which floating point
    // cannot hold exactly.
    EXPECT_LT(before - started, 10.0 - 1e-6) << "still waiting one frame earlier";
    EXPECT_GE(at - started, 10.0 - 1e-4) << "not before ten seconds";
  }
}

TEST(StartUp, ATimeScaleOfZeroNeverLeavesTheSplash) {
  mh::HeadlessDriver d{hooks()};
  ASSERT_TRUE(d.launch());
  d.frames(1);
  // Set after the first frame, so the wait has already begun when scaled time stops. The 30
  // seconds run below are three times the normal wait.
  d.engine().time().setTimeScale(0);
  d.seconds(30);
  EXPECT_EQ(d.engine().sceneName(), "Splash");
}

// A bare engine whose scene builder counts the loads asked for, so a load that never runs is
// told apart from one that runs and does nothing new.
struct LoaderFixture : ::testing::Test {
  mh::Engine e;
  std::vector<std::string> loads;
  // When false, the builder refuses the load with an error, the current scene stays, and the
  // loader in it lives on. Refused loads are still listed in `loads`, because the name is recorded
  // before this flag is looked at.
  bool accept = true;
  // Belongs to the engine's scene, so an accepted load takes it away; after one, call SetUp()
  // again before using this pointer.
  mh::GameObject* screen = nullptr;
  void SetUp() override {
    e.registry().add<LoadNext>("LoadNext");
    e.setSceneBuilder([this](mh::Engine& eng, const std::string& name, std::string& err) {
      loads.push_back(name);
      if (!accept) err = "refused";
      if (accept) eng.createObject("Loaded");
      return accept;
    });
    screen = &e.createObject("Loading");
    // Switched off before the loader is added, so the delay starts when a test shows the screen
    // and not during set-up.
    screen->setActive(false);
    screen->addComponent<LoadNext>();
  }
};

TEST_F(LoaderFixture, ItsTuningFlagPicksTheScene) {
  for (bool tuning : {true, false}) {
    loads.clear();
    accept = false;  // stay in this scene, so one loader serves both rows
    screen->getComponent<LoadNext>()->Tuning = tuning;
    screen->setActive(true);
    // The counts 5 and 2 lean on the engine's frame length: at 1/60 s, five frames make 0.083 s
    // and seven make 0.117 s, on either side of the 0.1 s delay.
    e.runFrames(5);
    EXPECT_TRUE(loads.empty()) << "not before a tenth of a second";
    e.runFrames(2);
    EXPECT_EQ(loads, std::vector<std::string>{tuning ? "Main" : "Game"});
    // Hidden again so that the next row's setActive(true) is a fresh showing and starts a new
    // delay.
    screen->setActive(false);
  }
}

TEST_F(LoaderFixture, ShownTwiceItSchedulesTwoLoadsAndTheFirstWins) {
  auto showTwice = [&] {
    screen->getComponent<LoadNext>()->Tuning = true;
    screen->setActive(true);
    // Two frames are too few for the first delay to end, so its load is still pending when the
    // screen is hidden and shown again. Hiding must not cancel it.
    e.runFrames(2);
    screen->setActive(false);
    screen->setActive(true);
    e.runFrames(30);
  };
  showTwice();
  EXPECT_EQ(loads, std::vector<std::string>{"Main"}) << "the first load replaced the loader";

  // The same two showings where the load cannot replace the scene: both runs happen.
  SetUp();
  // The list still holds "Main" from the first half, and the loader is a new one because the
  // accepted load removed the old.
  loads.clear();
  accept = false;
  showTwice();
  EXPECT_EQ(loads, (std::vector<std::string>{"Main", "Main"}));
}

// Scenes "A" and "B" each build their own "Kept", and the second does not replace the first. "C"
// has none, so the two counted at the end can only have come through the loads.
TEST(KeptObject, SurvivesEverySceneLoadDuplicatesIncluded) {
  mh::HeadlessDriver d{hooks()};
  const std::string kept = R"({"objects": [{"name": "Kept", "components": [{"type": "UIChecker"}],
                                            "children": [{"name": "Child"}]}, {"name": "Other"}]})";
  std::string err;
  ASSERT_TRUE(d.loadText("A", kept, &err)) << err;
  d.frames(1);
  ASSERT_TRUE(d.loadText("B", kept, &err)) << err;
  d.frames(1);
  ASSERT_TRUE(d.loadText("C", R"({"objects": [{"name": "Plain"}]})", &err)) << err;
  d.frames(1);
  int keptCount = 0, others = 0;
  for (const auto& r : d.engine().roots()) {
    // Asking for the child as well checks that a kept object brings its whole subtree along.
    if (r->name == "Kept" && r->transform().find("Child")) ++keptCount;
    if (r->name == "Other") ++others;
  }
  EXPECT_EQ(keptCount, 2);
  EXPECT_EQ(others, 0);
  EXPECT_NE(d.engine().find("Plain"), nullptr);
}

TEST(Reminders, ALaunchSchedulesADayAndThreeHoursAhead) {
  mh::HeadlessDriver d{hooks()};
  mh::Services& s = mh::services(d.engine());
  // A fixed clock, set before the launch schedules anything, lets the due times be compared
  // exactly: 3 * 3600 = 10800 and 24 * 3600 = 86400 seconds later.
  s.setClock([] { return std::int64_t{1700000000}; });
  ASSERT_TRUE(d.launch());
  d.frames(1);
  auto p = s.pendingReminders();
  ASSERT_EQ(p.size(), 2u);
  // The pending list is expected with the soonest reminder first.
  EXPECT_EQ(p[0].due, 1700000000 + 10800);
  EXPECT_EQ(p[1].due, 1700000000 + 86400);
  for (const auto& r : p) {
    EXPECT_EQ(r.title, s.config().displayName);
    EXPECT_EQ(r.message, "New Cars are waiting for you!");
    EXPECT_EQ(r.ticker, "Ticker");
    EXPECT_TRUE(r.sound && r.vibrate && r.lights);
    EXPECT_EQ(r.smallIcon, s.config().notificationSmallIcon);
    EXPECT_EQ(r.smallIconColor, mh::Color(0, 0.5f, 0, 1));
    EXPECT_EQ(r.largeIcon, s.config().notificationLargeIcon);
    EXPECT_GE(r.id, 0);
  }
  EXPECT_NE(p[0].id, p[1].id);
  EXPECT_TRUE(d.log().contains("reminder scheduled in 86400 s"));
  EXPECT_TRUE(d.log().contains("reminder scheduled in 10800 s"));
}

TEST(Reminders, TheyOutliveTheProcessAndEachLaunchAddsTwo) {
  mh::HeadlessDriver d{hooks()};
  ASSERT_TRUE(d.launch());
  d.frames(1);
  auto first = mh::services(d.engine()).pendingReminders();
  ASSERT_TRUE(d.restart());
  // Read before the new launch has run a frame, so the list holds just what the save gave back;
  // one frame later this launch's own two make it four.
  auto kept = mh::services(d.engine()).pendingReminders();
  EXPECT_EQ(kept, first) << "read back from the save by a new engine";
  d.frames(1);
  EXPECT_EQ(mh::services(d.engine()).pendingReminders().size(), 4u);
  // Cancelling covers the reminders of both launches, not only the two that the running one
  // scheduled.
  ASSERT_TRUE(d.call("NotificationExample", "CancelAll"));
  EXPECT_TRUE(mh::services(d.engine()).pendingReminders().empty());
}

TEST(Copycat, CopiesEveryDescribedFieldOfTheSameClass) {
  mh::HeadlessDriver d{hooks()};
  std::string err;
  ASSERT_TRUE(d.loadText("T", R"({"objects": [
      {"name": "A", "components": [{"type": "Text", "fields": {"text": "from", "fontSize": 40, "bold": true}},
                                   {"type": "Image"}]},
      {"name": "B", "components": [{"type": "Text", "fields": {"text": "to"}}]}]})",
                         &err))
      << err;
  auto* from = d.engine().find("A")->getComponent<mh::Text>();
  auto* to = d.engine().find("B")->getComponent<mh::Text>();
  // A successful copy returns the destination, a mismatch returns null. "B" sets only its text, so
  // its size and weight are expected to come from "A".
  EXPECT_EQ(copycat::GetCopyOf(to, from), to);
  EXPECT_EQ(to->text, "from");
  EXPECT_EQ(to->fontSize, 40);
  EXPECT_TRUE(to->bold);

  auto* image = d.engine().find("A")->getComponent<mh::Image>();
  // A new value, so that a copy that wrote something before noticing the wrong class would show.
  to->text = "kept";
  EXPECT_EQ(copycat::GetCopyOf<mh::Image>(to, image), nullptr);
  EXPECT_EQ(to->text, "kept");
}

// The settings switch stores the flag and the window's pad switch reads it: on while never
// written or holding any value but 0, off at 0.
TEST(GamepadSetting, TheSwitchStoresTheFlagThePadsFollow) {
  mh::test::GameWorld w;
  mh::Engine& engine = w.engine;
  const mh::Input& pads = w.input();
  Progress p(engine);
  EXPECT_TRUE(pads.padsSwitchedOn());  // never written
  auto& button = engine.createObject("GamepadButton");
  // The label has to be a child of the button before the first frame, as the setting writes its
  // state there without a toggle.
  auto* text = engine.createObject("Label", &button).addComponent<mh::Text>();
  auto* sw = button.addComponent<GamepadSetting>();
  engine.runFrames(1);
  EXPECT_EQ(text->text, "GAMEPAD: ON");
  sw->toggle();
  EXPECT_EQ(p.get(keys::gamepad), 0);
  EXPECT_EQ(text->text, "GAMEPAD: OFF");
  EXPECT_FALSE(pads.padsSwitchedOn());
  sw->toggle();
  EXPECT_EQ(p.get(keys::gamepad), 1);
  EXPECT_TRUE(pads.padsSwitchedOn());
  p.set(keys::gamepad, 7);  // a value of some other writer: anything but 0 is on
  EXPECT_TRUE(pads.padsSwitchedOn());
  // From 7 the switch goes to 0: it flips between on and off and does not step the number.
  sw->toggle();
  EXPECT_EQ(p.get(keys::gamepad), 0);
  // An engine without a store lets the pads drive.
  mh::Engine bare;
  // This engine has only the input system, so the switch function has no save to ask and must
  // answer "on" by itself.
  mh::Input& bareInput = bare.addSystem<mh::Input>(bare);
  bareInput.setPadSwitch(&GamepadSetting::padsOn);
  EXPECT_TRUE(bareInput.padsSwitchedOn());
}

}  // namespace
}  // namespace game

namespace {

TEST(QualitySettingTest, TheButtonStepsTheLevelsAndTheKeeperDrawsTheStoredOne) {
  mh::HeadlessDriver d{game::hooks()};
  mh::Renderer& renderer = mh::addRenderer(d.engine());
  auto& button = d.engine().createObject("QualityButton");
  auto* text = d.engine().createObject("Label", &button).addComponent<mh::Text>();
  auto* setting = button.addComponent<game::QualitySetting>();
  auto* keeper = d.engine().createObject("Quality").addComponent<game::QualityKeeper>();
  d.frames(1);
  EXPECT_EQ(text->text, "QUALITY: HIGH");  // the desktop's level while never written
  // The order matters, as each press goes on from the level before. The first press wraps from
  // HIGH to AUTO, which draws at High here, so the label and the drawn level are listed
  // separately.
  const std::pair<const char*, mh::QualityLevel> steps[] = {{"AUTO", mh::QualityLevel::High},
                                                            {"LOW", mh::QualityLevel::Low},
                                                            {"MEDIUM", mh::QualityLevel::Medium},
                                                            {"HIGH", mh::QualityLevel::High}};
  for (const auto& [name, drawn] : steps) {
    SCOPED_TRACE(name);
    setting->next();
    // The press only picks the level; the keeper gets this frame to bring the renderer in line
    // with it.
    d.frames(1);
    EXPECT_EQ(text->text, std::string("QUALITY: ") + name);
    EXPECT_EQ(keeper->drawn(), drawn);
    mh::RenderQuality want = mh::qualityPreset(drawn);
    // Compared with the preset and not with fixed numbers, so retuning a preset does not break the
    // test.
    EXPECT_EQ(renderer.quality().shadowMapSize, want.shadowMapSize);
    EXPECT_EQ(renderer.quality().renderScale, want.renderScale);
  }
  game::Progress(d.engine()).set(game::keys::quality, 77);  // a damaged save: the nearest end
  d.frames(1);
  EXPECT_EQ(keeper->drawn(), mh::QualityLevel::High);
}

}  // namespace

// The PRIVACY page shows the save's path with the home folder as "~", and only a whole folder
// of it: a neighbour whose name starts like the home folder keeps its full path.
TEST(PrivacySettings, ShownPathShortensOnlyTheHomeFolder) {
  struct Case {
    const char* path;
    const char* home;
    const char* shown;
  };
  // A trailing slash on the home folder makes no difference, and the folder itself, with nothing
  // below it, is shown in full. A home of "" or "/" shortens nothing; otherwise "/data/prefs.db"
  // would pass for a file in the home folder.
  const Case cases[] = {
      {"/home/ann/.local/share/mudhaul/prefs.db", "/home/ann", "~/.local/share/mudhaul/prefs.db"},
      {"/home/ann/.local/share/mudhaul/prefs.db", "/home/ann/", "~/.local/share/mudhaul/prefs.db"},
      {"/home/anna/prefs.db", "/home/ann", "/home/anna/prefs.db"},
      {"/home/ann", "/home/ann", "/home/ann"},
      {"/data/prefs.db", "", "/data/prefs.db"},
      {"/data/prefs.db", "/", "/data/prefs.db"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(game::PrivacySettings::shownPath(c.path, c.home), c.shown) << c.path << " with home " << c.home;
  // The export goes into the save's own folder under a fixed file name, with the full path kept
  // and no "~". Without a save path there is no folder to use, so the result is empty.
  EXPECT_EQ(game::PrivacySettings::exportPath("/home/ann/.local/share/mudhaul/prefs.db"),
            "/home/ann/.local/share/mudhaul/mudhaul-save.json");
  EXPECT_EQ(game::PrivacySettings::exportPath(""), "");
}
