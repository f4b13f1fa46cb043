// What the rewarded videos grant in the garage: truck unlocks, coins, accessories, tuning
// and upgrades, and the panels and texts that show them.
#include "game/ads/ParvoDemoScript.h"
#include "game/garage/StatiticsScript.h"
#include "game/shell/keys.h"
#include "garage_fixture.h"

namespace game::test {
namespace {

// A video counter: above 1 it steps down, at 1 or less (also never written) the next video
// unlocks and the counter stays.
TEST_F(GarageTest, VideoUnlocksStepTheCounterThenOwn) {
  // counters holds the expected value after each video. From 5 the counter runs 4, 3, 2, 1, and
  // the fifth video finds it at 1, so it unlocks the truck and leaves the 1 in place. From -3 the
  // first video unlocks and the -3 stays.
  struct Case {
    const char* handler;
    const char* counter;
    const char* owned;
    int start;
    std::vector<int> counters;  // after each video
    int videosToOwn;
  } cases[] = {
      {"watchedvideo", "Watchavideo2", "Car2", 5, {4, 3, 2, 1, 1}, 5},
      {"watchedvideo", "Watchavideo2", "Car2", 0, {0}, 1},
      {"watchedtyrevideo", "WatchaTyrevideo2", "CarChainedTyre2", 2, {1, 1}, 2},
      {"watchedtyrevideo", "WatchaTyrevideo2", "CarChainedTyre2", 0, {0}, 1},
      {"watchedWinchvideo", "WatchaWinchvideo2", "CarWinch2", 2, {1, 1}, 2},
      {"watchedWinchvideo", "WatchaWinchvideo2", "CarWinch2", -3, {-3}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.handler << " from " << c.start);
    mh::HeadlessDriver dd{game::hooks()};
    // Stored before the load, so the garage opens on truck 2 and the handlers work on that truck's
    // keys.
    dd.prefs().setInt("currentcarid", 2);
    // A start of 0 stands for a counter that was never written, so the key is left out instead of
    // being stored as 0.
    if (c.start != 0) dd.prefs().setInt(c.counter, c.start);
    std::string err;
    ASSERT_TRUE(dd.loadText("Main", GarageScene{}.text(), &err)) << err;
    dd.frames(1);
    for (size_t v = 0; v < c.counters.size(); ++v) {
      // Checked ahead of each video, the last included. Together with the check after the loop
      // this pins the unlock to the final video of the list.
      EXPECT_EQ(dd.prefs().getInt(c.owned), 0) << "locked before video " << v + 1;
      ASSERT_TRUE(dd.call("Manager_Main", c.handler));
      EXPECT_EQ(dd.prefs().getInt(c.counter), c.counters[v]) << "after video " << v + 1;
    }
    EXPECT_EQ(dd.prefs().getInt(c.owned), 1);
    // Checks the table against itself: the list must have one entry for each video up to the
    // unlock.
    EXPECT_EQ(static_cast<int>(c.counters.size()), c.videosToOwn);
    EXPECT_EQ(dd.prefs().getInt("Car1"), 0) << "only the shown truck";
  }
}

// One reward is worth 500 coins, so two take 35 to 1035. Starting 1000 below the largest int, the
// sum lands exactly on it; starting 999 below, the second reward would go one past it and must
// stop there.
TEST_F(GarageTest, TwoCoinRewardsAddAThousand) {
  struct Case {
    int coins;
    int after;  // after two rewards
  } cases[] = {
      {35, 1035},
      {0, 1000},
      // Near the top the total stops at the largest count instead of wrapping negative.
      {2147483647 - 1000, 2147483647},
      {2147483647 - 999, 2147483647},
      {2147483647, 2147483647},
  };
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.coins);
    // The scene stays open for the whole table and only the total is set again, since the handler
    // works from the stored value.
    store().setInt("TotalCoinsGame", c.coins);
    garage().watchedvideoAddcoins();
    garage().watchedvideoAddcoins();
    EXPECT_EQ(store().getInt("TotalCoinsGame"), c.after);
  }
}

// Each offer leaves a tag in the static ParvoDemoScript::fromvideo that names what the video is
// for. The scene has no ad manager, so the tag is the only result to check.
TEST_F(GarageTest, TheOffersSetTheRewardTagAndShowNothingWithoutAnAdManager) {
  struct Case {
    void (Manager_Main::*op)();
    const char* tag;
  } cases[] = {{&Manager_Main::wantcoins, "coins"},
               {&Manager_Main::dontwantcoins, "getcar"},
               {&Manager_Main::tyrewatch, "chaintyre"},
               {&Manager_Main::Carwinchcheck, "winch"},
               {&Manager_Main::upgradecarcheck, "upgradecar"}};
  open();
  for (const auto& c : cases) {
    (garage().*c.op)();
    EXPECT_EQ(ParvoDemoScript::fromvideo, c.tag);
  }
  garage().watchavideomethod();  // no object tagged "ads": nothing happens, nothing breaks
  d.frames(1);
  // The last offer in the table set this tag, and the failed attempt to show a video must not
  // clear it.
  EXPECT_EQ(ParvoDemoScript::fromvideo, "upgradecar");
}

// On an owning truck each press flips ChainedCarSelected, here 0 to 1, 0 and 1 again. On a truck
// without the tyres the press leaves the flag alone and sets the tag for the video offer.
TEST_F(GarageTest, TheTyreButtonTogglesOnAnOwningTruckAndOffersAVideoElsewhere) {
  store().setInt("currentcarid", 1);
  store().setInt("CarChainedTyre1", 1);
  open();
  struct Step {
    int selectedAfter;
  } owning[] = {{1}, {0}, {1}};
  for (const auto& s : owning) {
    d.log().clear();
    garage().CarTyrecheck_button();
    EXPECT_EQ(store().getInt("ChainedCarSelected"), s.selectedAfter);
    EXPECT_TRUE(d.log().contains("selected"));
    // The two log texts differ by the leading " no ", and one contains the other. These paired
    // checks hold only because contains() compares whole lines and does not search inside them.
    EXPECT_FALSE(d.log().contains(" no selected"));
  }
  // Equipped and owned: the shown truck's display object goes.
  EXPECT_EQ(shownTrucks(), std::vector<int>{});
  // Truck 2 has no tyres, while the equipped flag is still 1 from the last press on truck 1.
  garage().PresentCar_ID = 2;
  // The tag is static and may hold a value from an earlier test, so it is cleared to prove that
  // this press set it.
  ParvoDemoScript::fromvideo.clear();
  d.log().clear();
  garage().CarTyrecheck_button();
  EXPECT_EQ(store().getInt("ChainedCarSelected"), 1) << "unchanged";
  EXPECT_EQ(ParvoDemoScript::fromvideo, "chaintyre");
  EXPECT_TRUE(d.log().contains(" no selected"));
  EXPECT_FALSE(d.log().contains("selected"));
}

// The winch has its own flag, CarwinchSelected. Pressing its button must not even create the tyre
// flag, and the truck stays on display, whereas equipped tyres hide it.
TEST_F(GarageTest, TheWinchButtonTogglesOnlyItsOwnFlag) {
  store().setInt("CarWinch0", 1);
  open();
  garage().CarWinchcheck_button();
  EXPECT_EQ(store().getInt("CarwinchSelected"), 1);
  EXPECT_FALSE(store().hasKey("ChainedCarSelected"));
  EXPECT_EQ(shownTrucks(), std::vector<int>{0}) << "the winch never hides the truck";
  d.log().clear();
  // Truck 3 has no winch, so the same button now makes the video offer.
  garage().PresentCar_ID = 3;
  garage().CarWinchcheck_button();
  EXPECT_EQ(ParvoDemoScript::fromvideo, "winch");
  EXPECT_TRUE(d.log().contains(" no selected"));
}

// The accessory panel for the shown truck: offer, equip switch or equipped mark.
TEST_F(GarageTest, TheAccessoryPanelFollowsOwnershipAndTheSharedSwitch) {
  // The equipped flag is one key for all trucks. Equipping on truck 2 therefore marks truck 5 as
  // equipped too, because it owns tyres, while truck 6 owns none and still shows the offer.
  struct Case {
    int truck;
    const char* expectTyre;  // the one of TyreOffer / TyreEquip / TyreEquipped shown
  } cases[] = {{2, "TyreEquipped"}, {5, "TyreEquipped"}, {6, "TyreOffer"}};
  GarageScene s;
  // Trucks 5 and 6 must be inside the list, which the default four would not allow.
  s.trucks = 8;
  store().setInt("CarChainedTyre2", 1);
  store().setInt("CarChainedTyre5", 1);
  store().setInt("currentcarid", 2);
  open(s);
  d.frames(1);
  // Owned but not yet equipped, so the row shows the equip switch; the press below turns it into
  // the equipped mark.
  EXPECT_TRUE(shown("/Menu/TyreEquip"));
  garage().CarTyrecheck_button();  // equip on truck 2
  for (const auto& c : cases) {
    SCOPED_TRACE(c.truck);
    garage().PresentCar_ID = c.truck;
    garage().carchange();
    d.frames(1);
    for (const char* o : {"TyreOffer", "TyreEquip", "TyreEquipped"})
      EXPECT_EQ(shown(std::string("/Menu/") + o), std::string(o) == c.expectTyre) << o;
    // None of these trucks owns a winch, so that row must stay on its offer whatever the tyre
    // switch says.
    EXPECT_TRUE(shown("/Menu/WinchOffer"));
    EXPECT_FALSE(shown("/Menu/WinchEquip") || shown("/Menu/WinchEquipped"));
  }
}

// One button with two outcomes, chosen by CarTuning3. While that is 0, Tuning_ only sets the video
// tag; after buy_tuning, the reward, has made it 1, the same call writes Tuning and loads the
// tuning scene at the end of the frame.
TEST_F(GarageTest, TheTuningButtonOffersAVideoUntilItsRewardThenOpensTuning) {
  store().setInt("currentcarid", 3);
  open();
  d.frames(1);
  EXPECT_TRUE(shown("/Menu/InactiveTuning"));
  EXPECT_FALSE(shown("/Menu/ActiveTuning"));
  garage().Tuning_();
  EXPECT_EQ(ParvoDemoScript::fromvideo, "carmodify");
  EXPECT_EQ(store().getInt("Tuning"), 0);
  garage().buy_tuning();
  EXPECT_EQ(store().getInt("CarTuning3"), 1);
  d.frames(1);
  EXPECT_TRUE(shown("/Menu/ActiveTuning"));
  EXPECT_FALSE(shown("/Menu/InactiveTuning"));
  garage().Tuning_();
  EXPECT_EQ(store().getInt("Tuning"), 1);
  d.frames(1);
  EXPECT_EQ(d.engine().sceneName(), "New Tuning");
}

// Truck k starts at 0.1 + k * 0.05 in each of the four statistics: truck 3 gets 0.25 and truck 19
// gets 1.05, stored without a cap at 1. A Carlength of 20 covers trucks 0 to 19, so truck 20 gets
// nothing.
TEST(GarageStatistics, DefaultsAreWrittenOnceForCarlengthTrucks) {
  struct Case {
    int carlength;
    int truck;
    float value;  // -1: not written
  } cases[] = {{20, 0, 0.1f}, {20, 1, 0.15f}, {20, 3, 0.25f}, {20, 19, 1.05f}, {20, 20, -1}, {0, 0, -1}, {-2, 0, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "Carlength " << c.carlength << " truck " << c.truck);
    mh::HeadlessDriver d{game::hooks()};
    GarageScene s;
    // One truck more than the largest Carlength, so that truck 20 is in the garage and yet has no
    // statistics.
    s.trucks = 21;
    s.statsLength = c.carlength;
    std::string err;
    ASSERT_TRUE(d.loadText("Main", s.text(), &err)) << err;
    d.frames(1);
    // The marker is written even when Carlength is 0 or negative and no truck got a value.
    EXPECT_EQ(d.prefs().getInt("firststatics"), 1);
    for (const char* stat : {"Acceleration", "damage", "fuel", "speed"}) {
      std::string key = game::carKey("CAR", c.truck, stat);
      if (c.value < 0)
        EXPECT_FALSE(d.prefs().hasKey(key)) << key;
      else
        EXPECT_NEAR(d.prefs().getFloat(key), c.value, 1e-5) << key;
    }
  }
}

// The marker alone decides. With firststatics at 1 the defaults are skipped as a whole: the stored
// 0.7 survives, and the missing fuel value is not filled in.
TEST_F(GarageTest, LaterStartsKeepTheStoredStatistics) {
  store().setInt("firststatics", 1);
  store().setFloat("CAR0speed", 0.7f);
  open();
  EXPECT_FLOAT_EQ(store().getFloat("CAR0speed"), 0.7f);
  EXPECT_FALSE(store().hasKey("CAR0fuel"));
}

// Truck 19 is stored as 1.05, above what a bar can show. The bar has to climb without stepping
// back or passing 1.
TEST_F(GarageTest, BarsStartEmptyAndEaseTowardTheStoredValueWithoutOvershoot) {
  store().setInt("currentcarid", 19);
  GarageScene s;
  s.trucks = 20;
  open(s);
  auto* bar = at("/Menu/SpeedBar").getComponent<mh::Image>();
  float last = bar->fillAmount;
  EXPECT_LT(last, 0.05f) << "empty at start, one frame of easing at most";
  for (int f = 0; f < 600; ++f) {
    d.frames(1);
    EXPECT_GE(bar->fillAmount, last);
    EXPECT_LE(bar->fillAmount, 1.0f) << "1.05 shows as a full bar";
    last = bar->fillAmount;
  }
  EXPECT_GT(last, 0.99f);
  // A switch to truck 0 (0.1) makes the bar move down toward it.
  store().setInt("currentcarid", 0);
  // Writing the stored id is enough to give the bar a new target. The distance shrinks step by
  // step, so the check allows 0.001 instead of asking for exactly 0.1.
  d.frames(600);
  EXPECT_NEAR(bar->fillAmount, 0.1f, 1e-3);
}

// An upgrade adds 0.05 to each statistic and 1 to CAR3Upgrade, so truck 3 goes from 0.25 to 0.3.
// The level shown is the count plus 1, and the upgrade line names the level after that: a count of
// 1 reads as Level 2, with Level 3 on offer.
TEST_F(GarageTest, UpgradingTruckThreeOnceFromDefaults) {
  store().setInt("currentcarid", 3);
  GarageScene s;
  s.trucks = 20;
  s.extraObjects = {{{"name", "LevelLine"}, {"components", {{{"type", "Text"}}, {{"type", "LevelDisplayCar"}}}}},
                    {{"name", "UpgradeLine"}, {"components", {{{"type", "Text"}}, {{"type", "upgradetext"}}}}}};
  open(s);
  auto text = [&](const char* o) { return at(std::string("/Menu/") + o).getComponent<mh::Text>()->text; };
  EXPECT_EQ(text("LevelLine"), "Level 1");
  EXPECT_EQ(text("UpgradeLine"), "Upgrade your Car to  Level 2. Upgrade your Car");
  garage().upgradedcar();
  for (const char* stat : {"Acceleration", "damage", "fuel", "speed"})
    EXPECT_NEAR(store().getFloat(game::carKey("CAR", 3, stat)), 0.3f, 1e-5) << stat;
  EXPECT_EQ(store().getInt("CAR3Upgrade"), 1);
  d.frames(1);
  EXPECT_EQ(text("LevelLine"), "Level 2");
  EXPECT_EQ(text("UpgradeLine"), "Upgrade your Car to  Level 3. Upgrade your Car");
  EXPECT_EQ(store().getInt("Car3"), 0) << "no ownership check, no ownership given";

  // Eleven more reach the maximum; the thirteenth changes nothing.
  for (int k = 0; k < 11; ++k) garage().upgradedcar();
  EXPECT_EQ(store().getInt("CAR3Upgrade"), 12);
  float before = store().getFloat("CAR3speed");
  // At the maximum neither the count nor the statistics may move. Speed stays at 0.25 + 12 * 0.05
  // = 0.85, still below 1, so it is the upgrade count that stops this call.
  garage().upgradedcar();
  EXPECT_EQ(store().getInt("CAR3Upgrade"), 12);
  EXPECT_FLOAT_EQ(store().getFloat("CAR3speed"), before);
  EXPECT_NEAR(before, 0.25f + 12 * 0.05f, 1e-4);
  d.frames(1);
  EXPECT_EQ(text("LevelLine"), "Level 13");
  EXPECT_EQ(text("UpgradeLine"), "Car Upgraded to  Max Level.  Car Upgraded");
}

TEST_F(GarageTest, AStatisticBelowOneStepsOnceMoreThenHolds) {
  // The test is on the value before the step: 0.98 is below 1 and goes to 1.03, while 1.0 and 1.03
  // stay put. A statistic can therefore end a little above 1, but by less than one step.
  struct Case {
    float from;
    float after;
  } cases[] = {{0.98f, 1.03f}, {1.03f, 1.03f}, {1.0f, 1.0f}, {0.0f, 0.05f}};
  open();
  auto& stats = *at("/Menu").getComponent<StatiticsScript>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    store().setFloat("CAR2damage", c.from);
    // Called on the script directly, so the upgrade count plays no part. The argument picks the
    // truck, and so the CAR2 keys.
    stats.UpgradeCarvalues(2);
    EXPECT_NEAR(store().getFloat("CAR2damage"), c.after, 1e-5);
  }
}

// Defaults are written for trucks 0 to 3 only. Truck 5 has no stored fuel, which reads as 0, so
// one upgrade gives 0.05 and not the 0.35 + 0.05 it would reach from a default.
TEST_F(GarageTest, AnUpgradeAfterTheStatisticsTrucksStartsFromZero) {
  GarageScene s;
  s.trucks = 6;
  s.statsLength = 4;
  open(s);
  garage().PresentCar_ID = 5;
  garage().upgradedcar();
  EXPECT_NEAR(store().getFloat("CAR5fuel"), 0.05f, 1e-6);
}

}  // namespace
}  // namespace game::test
