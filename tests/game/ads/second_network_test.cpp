// The second network's two placements, and the training scene's interstitial-opened count.
#include "ads_fixture.h"
#include "game/tow/CarSelectionScript.h"

namespace game::test {
namespace {

// Runs frames until the second network has a video on screen (at most `limit` seconds).
bool untilShowing(AdsTest& t, mh::HeadlessDriver& d, float limit = 2) {
  // The check comes before the frame, so an ad already up returns at once with no time spent.
  // current() holds ads of either network; a case that cares which one is showing checks the unit
  // as well.
  for (float s = 0; s < limit; s += d.frameTime()) {
    if (mh::adNetworks(d.engine()).current()) return true;
    d.frames(1);
  }
  (void)t;
  return false;
}

// addisp is the armed grant: freecoins sets it, a skip on this placement leaves it, and a finished
// video pays and clears it.
TEST_F(AdsTest, RewardedPlacementGrantsOnlyAFinishedVideoAndStaysArmedAfterASkip) {
  open("Main");
  ParvoDemoScript::fromvideo = "coins";
  second1().freecoins();
  ASSERT_TRUE(untilShowing(*this, d()));
  EXPECT_EQ(networks().current()->unit, "rewardedVideo");
  sim().endCurrentShow(mh::Viewer::Skip);
  untilShowEnds();
  EXPECT_EQ(store().getInt("TotalCoinsGame"), 0);
  EXPECT_TRUE(second1().addisp) << "a skip leaves the grant armed";
  second1().Loadads();  // a routine of the same component that does not arm
  ASSERT_TRUE(untilShowing(*this, d()));
  // No viewer answer is forced this time, so the video plays to its end and counts as finished.
  untilShowEnds();
  EXPECT_EQ(store().getInt("TotalCoinsGame"), 500) << "the armed grant pays the later finished video";
  EXPECT_FALSE(second1().addisp);
}

// In New Tuning a grant takes one off the selected car's counter, here from 5 to 4. The first
// placement pays without videoenable; the second needs it but pays even on a skip. In Game, or
// when Loadads started the video unarmed, the counter stays at 5.
TEST_F(AdsTest, SecondNetworkResultsGrantPerPlacementSceneAndFlags) {
  struct Case {
    const char* name;
    const char* scene;
    bool rewardedPlacement;  // vantaadsdisplay1, else vantaadsdisplay2
    bool videoenable;
    mh::Viewer viewer;
    bool arm;  // freecoins, else Loadads
    int watchedBefore, watchedAfter;
  } cases[] = {
      {"1 finished in New Tuning", "New Tuning", true, false, mh::Viewer::Watch, true, 5, 4},
      {"1 finished in Game", "Game", true, true, mh::Viewer::Watch, true, 5, 5},
      {"2 skipped, videoenable", "New Tuning", false, true, mh::Viewer::Skip, true, 5, 4},
      {"2 finished, no videoenable", "New Tuning", false, false, mh::Viewer::Watch, true, 5, 5},
      {"2 finished in Game", "Game", false, true, mh::Viewer::Watch, true, 5, 5},
      {"2 Loadads finished", "New Tuning", false, true, mh::Viewer::Watch, false, 5, 5},
      {"1 Loadads finished", "New Tuning", true, true, mh::Viewer::Watch, false, 5, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    open(c.scene);
    store().setInt("selectcarno", 1);
    store().setInt("Watchavideo1", c.watchedBefore);
    ads().videoenable = c.videoenable;
    sim().setViewer(c.viewer);
    SecondNetworkDisplay& display = c.rewardedPlacement ? static_cast<SecondNetworkDisplay&>(second1())
                                                        : static_cast<SecondNetworkDisplay&>(second2());
    if (c.arm)
      display.freecoins();
    else
      display.Loadads();
    ASSERT_TRUE(untilShowing(*this, d()));
    untilShowEnds();
    // One more frame after the ad has left the screen, so a result handled only then is still seen
    // by the checks.
    d().frames(1);
    EXPECT_EQ(store().getInt("Watchavideo1"), c.watchedAfter);
    // Holds for every row, paid or not. The second placement disarms even on a skip, where the
    // first stays armed.
    EXPECT_FALSE(display.addisp);
  }
}

// One flag can pay one video: a second freecoins while the first video waits or plays joins it
// (taps while the network was not ready played one video each, for one reward). Once its
// result is in, the next freecoins shows a new one.
TEST_F(AdsTest, AFreecoinsWhileAVideoIsPendingJoinsItAndOneAfterItShowsAnother) {
  open("Main");
  ParvoDemoScript::fromvideo = "coins";
  second1().freecoins();
  EXPECT_TRUE(second1().pending());
  second1().freecoins();
  d().seconds(4.0f);
  EXPECT_EQ(sim().showsStarted(), 1);
  EXPECT_EQ(networks().current(), nullptr);
  EXPECT_FALSE(second1().pending());
  EXPECT_EQ(store().getInt("TotalCoinsGame"), 500);
  EXPECT_EQ(store().getInt(mh::AdNetworks::kRewardCountKey), 1) << "the paid count and the coins agree";
  second1().freecoins();
  d().seconds(4.0f);
  EXPECT_EQ(sim().showsStarted(), 2);
  EXPECT_EQ(store().getInt("TotalCoinsGame"), 1000);
  EXPECT_EQ(store().getInt(mh::AdNetworks::kRewardCountKey), 2);
}

TEST_F(AdsTest, ANetworkThatIsNeverReadyShowsNothingAndKeepsAsking) {
  open("Main");
  sim().setNeverReady(true);
  ParvoDemoScript::fromvideo = "coins";
  // Counted before the request, so one line logged by the call or by any retry during the 20 s
  // would fail the comparison.
  size_t lines = log().lines().size();
  second1().freecoins();
  d().seconds(20.0f);
  EXPECT_EQ(sim().showsStarted(), 0);
  EXPECT_EQ(log().lines().size(), lines) << "waiting says nothing";
  sim().setNeverReady(false);
  // freecoins is not called again, so the video can only come from the routine started earlier,
  // which must retry within the helper's 2 s limit.
  ASSERT_TRUE(untilShowing(*this, d())) << "the routine was still asking";
  untilShowEnds();
  EXPECT_EQ(store().getInt("TotalCoinsGame"), 500);
}

// The press is used up by the first interstitial that opens: 5 becomes 4 and the second opening
// leaves it there. If the press stayed set, the first row would end at 3.
TEST_F(AdsTest, InTrainingAnOpenedInterstitialCountsOncePerWatchPress) {
  struct Case {
    const char* name;
    void (*ask)(ParvoDemoScript&);
    int after;  // Watchavideo1 after two interstitials opened
  } cases[] = {
      {"car list press", [](ParvoDemoScript&) { CarSelectionScript::css->watchavideomethod(); }, 4},
      {"training-complete or lost-wheel request",
       [](ParvoDemoScript& a) {
         a.videoenable = false;
         a.ShowInterstitial();
       },
       5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    open("New Tuning");
    store().setInt("selectcarno", 1);
    store().setInt("Watchavideo1", 5);
    ASSERT_NE(CarSelectionScript::css, nullptr);
    c.ask(ads());
    ASSERT_NE(networks().current(), nullptr);
    untilShowEnds();
    // A show is followed by new requests that fill after 0.1 s; the second show must not come
    // before they have answered.
    d().seconds(0.5f);         // the tiers load again
    ads().ShowInterstitial();  // no new press
    untilShowEnds();
    // Proves that both ads really opened, so an unchanged counter in the second row cannot come
    // from a show that never happened.
    EXPECT_EQ(countLog("HandleInterstitialOpened event received"), 2);
    EXPECT_EQ(store().getInt("Watchavideo1"), c.after);
  }
}

}  // namespace
}  // namespace game::test
