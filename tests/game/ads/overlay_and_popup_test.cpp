// The card drawn during an ad (pause, duck, resume, the timeout) and the rate popup's stars.
#include "ads_fixture.h"
#include "engine/audio/audio.h"
#include "engine/ui/ui.h"
#include "game/ads/rateGamePopup.h"

namespace game::test {
namespace {

// Each row ends the ad in a different way, and all three must put back the same time scale and
// duck.
TEST_F(AdsTest, TheCardPausesAndDucksTheGameAndGivesBackExactlyWhatWasThere) {
  struct Case {
    const char* name;
    mh::Viewer viewer;
  } cases[] = {{"watched", mh::Viewer::Watch}, {"skipped", mh::Viewer::Skip}, {"closed early", mh::Viewer::Close}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    open("", true);
    // 0.5 and 0.9 are picked so that a card resuming with a fixed 1, instead of the values it
    // found, fails the last two checks of the loop.
    d().engine().time().setTimeScale(0.5f);
    mh::AudioSystem& audio = d().engine().system<mh::AudioSystem>();
    audio.setDuck(0.9f);
    ads().ShowInterstitial();
    // No frame has run since the request, so the card must come up, pause and duck inside the
    // ShowInterstitial call itself.
    EXPECT_TRUE(d().resolve("/Ads/Card")->activeInHierarchy()) << "up in the frame of the request";
    EXPECT_EQ(d().engine().time().timeScale(), 0.0f);
    EXPECT_FLOAT_EQ(audio.duck(), AdOverlay::kDuckedVolume);
    long long steps = d().engine().time().fixedStepCount();
    d().frames(10);
    EXPECT_EQ(d().engine().time().fixedStepCount(), steps) << "no physics while the ad plays";
    sim().endCurrentShow(c.viewer);
    untilShowEnds();
    EXPECT_FALSE(d().resolve("/Ads/Card")->activeInHierarchy());
    EXPECT_EQ(d().engine().time().timeScale(), 0.5f);
    EXPECT_FLOAT_EQ(audio.duck(), 0.9f);
  }
}

// The countdown and the skip button have to move on while the card holds the game's time scale at
// 0, so they cannot run on scaled time.
TEST_F(AdsTest, TheCardCountsDownAndOffersSkipOnlyOnceAllowed) {
  open("", true);
  ads().ShowInterstitial();  // one second, skippable after half a second
  d().frames(1);
  auto text = [&](const char* p) { return d().resolve(p)->getComponent<mh::Text>()->text; };
  EXPECT_EQ(text("/Ads/Card/Countdown"), "1");
  EXPECT_FALSE(d().resolve("/Ads/Card/Skip")->activeInHierarchy());
  // Just over 0.6 s into a one-second ad: past the 0.5 s skip mark, with the bar over half full,
  // and still short of the natural end.
  d().seconds(0.6f);
  EXPECT_TRUE(d().resolve("/Ads/Card/Skip")->activeInHierarchy());
  EXPECT_GT(d().resolve("/Ads/Card/Progress")->getComponent<mh::Image>()->fillAmount, 0.5f);
  d().engine().findObjectOfType<AdOverlay>()->skipvideo();
  // The 0.2 s limit stops at a little over 0.8 s of the ad, so running out by itself cannot pass
  // for the skip.
  untilShowEnds(0.2f);
  EXPECT_EQ(networks().current(), nullptr) << "the skip button ends the ad";
}

TEST_F(AdsTest, AShowWithoutAnswerTimesOutResumesAndGrantsNothingEvenLater) {
  open("Main", true);
  mh::GameConfig cfg = mh::services(d().engine()).config();
  cfg.adShowTimeoutSeconds = 3;
  mh::services(d().engine()).setConfig(cfg);
  ParvoDemoScript::fromvideo = "coins";
  sim().setViewer(mh::Viewer::Never);
  ads().ShowRewardBasedVideo();
  // 2.9 s is just inside the 3 s timeout and the next 0.2 s crosses it. The wait is counted
  // although the game's time scale is 0.
  d().seconds(2.9f);
  EXPECT_EQ(d().engine().time().timeScale(), 0.0f) << "still waiting";
  d().seconds(0.2f);
  EXPECT_EQ(d().engine().time().timeScale(), 1.0f);
  EXPECT_EQ(networks().current(), nullptr);
  EXPECT_TRUE(
      log().contains("ad show 1 got no answer from its network in 3 s: closed, the game goes on and "
                     "nothing is granted"));
  // Leaves time for anything still pending to land after the timeout; neither the coins nor the
  // reward count may move.
  d().seconds(2.0f);
  EXPECT_EQ(store().getInt("TotalCoinsGame"), 0);
  EXPECT_EQ(store().getInt(mh::AdNetworks::kRewardCountKey), 0);
}

// A popup of five stars with both panels, as scene text.
std::string popupScene() {
  // Every Glow star starts active, every Blank one inactive, and both panels are up. The unlit,
  // panel-free popup expected before the first press must therefore come from the popup's own
  // start-up.
  std::string kids, glow, blank;
  for (int i = 0; i < 5; ++i) {
    std::string n = std::to_string(i);
    kids += R"({"name": "Glow)" + n + R"("}, {"name": "Blank)" + n + R"(", "active": false},)";
    glow += std::string(i ? "," : "") + "\"/Popup/Glow" + n + "\"";
    // The mismatch test below searches for the last entry with its leading comma. If this format
    // changes, its find returns npos and the replace throws.
    blank += std::string(i ? "," : "") + "\"/Popup/Blank" + n + "\"";
  }
  return R"({"scene": "Game", "objects": [{"name": "Popup", "children": [)" + kids +
         R"({"name": "Offer"}, {"name": "Thanks"}], "components": [{"type": "rateGamePopup", "fields": {
           "stars_glow": [)" +
         glow + R"(], "Stars_blank": [)" + blank +
         R"(], "continuerate": "/Popup/Offer", "okthanks": "/Popup/Thanks"}}]}]})";
}

TEST_F(AdsTest, StarsLightUpToThePressAndTheFourthOffersTheStore) {
  std::string err;
  ASSERT_TRUE(d().loadText("Game", popupScene(), &err)) << err;
  d().frames(1);
  auto lit = [&] {
    std::string s;
    for (int i = 0; i < 5; ++i) {
      bool g = d().resolve("/Popup/Glow" + std::to_string(i))->activeSelf();
      bool b = d().resolve("/Popup/Blank" + std::to_string(i))->activeSelf();
      EXPECT_NE(g, b) << "star " << i << " shows exactly one image";
      s += g ? '*' : '.';
    }
    return s;
  };
  // Both names are joined, so two panels open at once read "offerthanks" and match no step.
  auto panels = [&] {
    return std::string(d().resolve("/Popup/Offer")->activeSelf() ? "offer" : "") +
           (d().resolve("/Popup/Thanks")->activeSelf() ? "thanks" : "");
  };
  EXPECT_EQ(lit(), ".....");
  EXPECT_EQ(panels(), "");
  // Stars count from 0, so a press on 2 lights three. The steps share one popup without a reset:
  // going from 3 to 0 must also put stars out. 9 and -1 lie outside the row and light all five or
  // none.
  struct Step {
    int star;
    const char* lit;
    const char* panel;
  } steps[] = {{2, "***..", "thanks"},
               {3, "****.", "offer"},
               {0, "*....", "thanks"},
               {9, "*****", "offer"},
               {-1, ".....", "thanks"}};
  auto* popup = d().engine().findObjectOfType<rateGamePopup>();
  for (const auto& s : steps) {
    SCOPED_TRACE(s.star);
    popup->clickonstar(s.star);
    EXPECT_EQ(lit(), s.lit);
    EXPECT_EQ(panels(), s.panel);
    EXPECT_TRUE(log().contains(std::to_string(s.star)));
  }
}

// Only the list entry is removed and the Blank4 object stays, so the load has to fail on the
// differing list lengths and not on a path it cannot find.
TEST_F(AdsTest, APopupWithFewerBlankStarsThanLitOnesIsASceneError) {
  std::string text = popupScene();
  text.replace(text.find(",\"/Popup/Blank4\""), std::string(",\"/Popup/Blank4\"").size(), "");
  std::string err;
  EXPECT_FALSE(d().loadText("Game", text, &err));
  EXPECT_NE(err.find("Stars_blank: 4 blank stars for 5 lit ones"), std::string::npos) << err;
}

}  // namespace
}  // namespace game::test
