// The ad manager: start-up, best-tier-first interstitials with their fallback, the rewarded
// video with its fallback, and what an earned reward grants in each scene.
#include <climits>

#include "ads_fixture.h"
#include "engine/prefs/pref_store.h"
#include "game/garage/Manager_Main.h"

namespace game::test {
namespace {

TEST_F(AdsTest, StartUpLoadsEveryTierAndTheRewardedVideoAndSurvivesSceneLoads) {
  open("Main");
  for (mh::InterstitialAd* ad : {ads().HighestValueinterstitial, ads().HighValueinterstitial,
                                 ads().MedValueinterstitial, ads().MidValueinterstitial, ads().LowValueinterstitial}) {
    ASSERT_NE(ad, nullptr);
    EXPECT_TRUE(ad->isLoaded());
  }
  EXPECT_TRUE(ads().rewardBasedVideo->isLoaded());
  EXPECT_EQ(countLog("HandleInterstitialLoaded event received"), 5);
  EXPECT_EQ(countLog("HandleRewardBasedVideoLoaded event received"), 1);
  EXPECT_TRUE(d().engine().findWithTag("ads")->keptAcrossScenes());
  EXPECT_TRUE(d().engine().findWithTag("vantaads")->keptAcrossScenes());
  ASSERT_TRUE(d().load("Game"));
  EXPECT_EQ(d().engine().findObjectsOfType<ParvoDemoScript>().size(), 1u);
}

TEST_F(AdsTest, StartUpStopsAtTheFirstFailingStep) {
  struct Case {
    const char* name;
    void (*bend)(mh::GameConfig&);
    bool rewardedObject;
    int tiers;  // tier objects made
  } cases[] = {
      {"no app id", [](mh::GameConfig& c) { c.firstAdNetwork.appId.clear(); }, false, 0},
      {"two tier ids", [](mh::GameConfig& c) { c.firstAdNetwork.interstitialIds.resize(2); }, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    mh::GameConfig cfg = mh::services(d().engine()).config();
    c.bend(cfg);
    mh::services(d().engine()).setConfig(cfg);
    open("");
    d().seconds(1.5f);
    int made = 0;
    for (mh::InterstitialAd* ad : {ads().HighestValueinterstitial, ads().HighValueinterstitial,
                                   ads().MedValueinterstitial, ads().MidValueinterstitial, ads().LowValueinterstitial})
      made += ad != nullptr;
    EXPECT_EQ(made, c.tiers);
    EXPECT_EQ(ads().rewardBasedVideo != nullptr, c.rewardedObject);
    // The steps after the failure never ran: the rewarded video was not asked for, not even
    // by the delayed second request.
    EXPECT_FALSE(log().contains("HandleRewardBasedVideoLoaded event received"));
  }
}

TEST_F(AdsTest, ShowInterstitialShowsTheBestLoadedTierThenRequestsAllFive) {
  struct Case {
    const char* name;
    int emptyTiers;  // tiers 1.. this many have no fill
    int shownTier;   // -1: none
  } cases[] = {
      {"all loaded", 0, 0}, {"tiers 1 and 2 empty", 2, 2}, {"only tier 5 loaded", 4, 4}, {"no tier loaded", 5, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    mh::AdSimulationConfig cfg = quickAds();
    for (int t = 0; t < c.emptyTiers; ++t) cfg.units[unitId(t)] = {0.1f, 0.0f, "No fill"};
    open("", false, true, cfg);
    // From now on every tier fills: whatever is empty after the show was asked for again.
    sim().setFill("*", 1);
    ads().ShowInterstitial();
    d().frames(1);
    if (c.shownTier >= 0) {
      ASSERT_NE(networks().current(), nullptr);
      EXPECT_EQ(networks().current()->unit, unitId(c.shownTier));
      EXPECT_FALSE(log().contains("Interstitial is not ready yet"));
    } else {
      EXPECT_TRUE(log().contains("Interstitial is not ready yet"));
      EXPECT_TRUE(second2().addisp) << "the \"video\" placement asked";
      ASSERT_NE(networks().current(), nullptr);
      EXPECT_EQ(networks().current()->unit, "video");
    }
    d().seconds(3.0f);
    for (mh::InterstitialAd* ad : {ads().HighestValueinterstitial, ads().HighValueinterstitial,
                                   ads().MedValueinterstitial, ads().MidValueinterstitial, ads().LowValueinterstitial})
      EXPECT_TRUE(ad->isLoaded()) << "loaded again after the show";
  }
}

// A reward earned while the scene is `scene` with the tag `tag`.
// Rewards earned while the scene is `scene` with the tag `tag`, on the garage's truck 2: the
// one key the tag's handler writes, before and after, and the coins, which only "coins" moves.
TEST_F(AdsTest, AnEarnedRewardGrantsWhatTheTagNamesInMainOnly) {
  struct Case {
    const char* scene;
    const char* tag;
    const char* key;
    int before, after;
    int rewards;
  } cases[] = {
      {"Main", "", "TotalCoinsGame", 0, 0, 1},
      {"Main", "coins", "TotalCoinsGame", 0, 1000, 2},  // 500 each time until a button sets another tag
      {"Main", "coins", "TotalCoinsGame", INT_MAX - 100, INT_MAX, 1},
      {"Main", "getcar", "Watchavideo2", 3, 2, 1},
      {"Main", "winch", "WatchaWinchvideo2", 2, 1, 1},
      {"Main", "chaintyre", "CarChainedTyre2", 0, 1, 1},  // its counter at 1: the video unlocks
      {"Main", "carmodify", "CarTuning2", 0, 1, 1},
      {"Main", "upgradecar", "CAR2Upgrade", 3, 4, 1},
      {"Main", "unknown", "TotalCoinsGame", 0, 0, 1},
      {"Game", "coins", "TotalCoinsGame", 0, 0, 1},
      {"Game", "getcar", "Watchavideo2", 3, 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " \"" + c.tag + "\" x" + std::to_string(c.rewards));
    fresh();
    open(c.scene);
    if (Manager_Main::mm) Manager_Main::mm->PresentCar_ID = 2;
    store().setInt("WatchaTyrevideo2", 1);
    store().setInt(c.key, c.before);
    ParvoDemoScript::fromvideo = c.tag;
    for (int k = 0; k < c.rewards; ++k) {
      log().clear();
      ASSERT_TRUE(ads().rewardBasedVideo->isLoaded());
      ads().ShowRewardBasedVideo();
      untilShowEnds();
      EXPECT_TRUE(log().contains("HandleRewardBasedVideoRewarded event received for 1 coins"));
      d().seconds(0.3f);  // the next video loads
    }
    EXPECT_EQ(store().getInt(c.key), c.after);
    if (std::string(c.key) != "TotalCoinsGame") {
      EXPECT_EQ(store().getInt("TotalCoinsGame"), 0);
    }
    EXPECT_EQ(store().getInt(mh::AdNetworks::kRewardCountKey), c.rewards);
  }
}

TEST_F(AdsTest, ARewardInNewTuningCountsTowardTheTrainingCarWhateverTheTag) {
  open("New Tuning");
  store().setInt("selectcarno", 2);
  store().setInt("Watchavideo2", 5);
  ParvoDemoScript::fromvideo = "coins";
  ads().ShowRewardBasedVideo();
  untilShowEnds();
  EXPECT_EQ(store().getInt("Watchavideo2"), 4);
  EXPECT_EQ(store().getInt("TotalCoinsGame"), 0);
}

TEST_F(AdsTest, ClosingTheVideoBeforeTheRewardGrantsNothingAndTheNextPressFallsBack) {
  open("Main");
  ParvoDemoScript::fromvideo = "coins";
  ads().ShowRewardBasedVideo();
  d().frames(1);
  ASSERT_TRUE(sim().endCurrentShow(mh::Viewer::Close));
  untilShowEnds();
  d().seconds(1.0f);
  EXPECT_EQ(store().getInt("TotalCoinsGame"), 0);
  EXPECT_TRUE(log().contains("HandleRewardBasedVideoClosed event received"));
  EXPECT_FALSE(ads().rewardBasedVideo->isLoaded()) << "a close asks for nothing";
  log().clear();
  ads().ShowRewardBasedVideo();
  EXPECT_TRUE(log().contains("Reward based video ad is not ready yet"));
  EXPECT_TRUE(second1().addisp) << "the second network's \"rewardedVideo\" placement was asked";
  d().seconds(0.5f);
  EXPECT_TRUE(ads().rewardBasedVideo->isLoaded()) << "requested again";
  untilShowEnds();
  EXPECT_EQ(store().getInt("TotalCoinsGame"), 500) << "the second network's finished video grants";
}

TEST_F(AdsTest, ARepeatedRewardEventGrantsOnce) {
  open("Main");
  sim().setRepeatAnswers(true);
  ParvoDemoScript::fromvideo = "coins";
  ads().ShowRewardBasedVideo();
  untilShowEnds();
  d().seconds(0.5f);
  EXPECT_EQ(countLog("HandleRewardBasedVideoRewarded event received for 1 coins"), 1);
  EXPECT_EQ(countLog("HandleRewardBasedVideoClosed event received"), 1);
  EXPECT_EQ(store().getInt("TotalCoinsGame"), 500);
  EXPECT_EQ(store().getInt(mh::AdNetworks::kRewardCountKey), 1);
}

TEST_F(AdsTest, TheGrantIsInTheSaveAtTheEndOfTheFrameThatDeliveredIt) {
  open("Main");
  ParvoDemoScript::fromvideo = "coins";
  ads().ShowRewardBasedVideo();
  // Frame by frame until the reward lands; the save file read by another store must hold the
  // coins and the reward count as soon as that frame has ended.
  const std::string path = store().path();
  for (int f = 0; f < 200 && store().getInt("TotalCoinsGame") == 0; ++f) d().frames(1);
  ASSERT_EQ(store().getInt("TotalCoinsGame"), 500);
  mh::PrefStore onDisk(path);
  EXPECT_EQ(onDisk.getInt("TotalCoinsGame"), 500);
  EXPECT_EQ(onDisk.getInt(mh::AdNetworks::kRewardCountKey), 1);
}

TEST_F(AdsTest, ARewardAfterTheGarageWentGrantsNothingAndSaysSo) {
  open("");
  ASSERT_TRUE(d().loadText("Main", R"({"scene": "Main", "objects": [{"name": "Empty"}]})"));
  ParvoDemoScript::fromvideo = "coins";
  ads().ShowRewardBasedVideo();
  untilShowEnds();
  EXPECT_EQ(store().getInt("TotalCoinsGame"), 0);
  EXPECT_TRUE(log().contains("reward \"coins\" not granted: the garage is gone"));
}

TEST_F(AdsTest, WithoutTheSecondNetworksObjectTheFallbackIsSkippedAndLogged) {
  mh::AdSimulationConfig empty = quickAds();
  empty.defaultUnit.fill = 0;
  open("Main", false, false, empty);
  ads().ShowRewardBasedVideo();
  EXPECT_TRUE(log().contains("no object tagged \"vantaads\" with a vantaadsdisplay1: no second network video"));
  EXPECT_TRUE(log().contains("Reward based video ad is not ready yet"));
  log().clear();
  ads().ShowInterstitial();  // nothing loaded and no fallback: the failure is ignored
  EXPECT_FALSE(log().contains("Interstitial is not ready yet"));
  d().seconds(1.0f);
  EXPECT_EQ(networks().current(), nullptr);
}

}  // namespace
}  // namespace game::test
