// The simulated ad networks: answers arrive on the main thread, through the engine's queue
// of outside events, in a later frame after the unit's latency; fills, failures and the
// viewer's choices; and the guard that lets one show pay out once, whatever a faulty network
// repeats.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/engine.h"
#include "engine/prefs/prefs_system.h"
#include "engine/services/ad_simulation.h"

namespace mh {
namespace {

struct Fixture {
  Engine engine;
  Prefs& store = engine.addSystem<Prefs>(engine);
  AdNetworks& nets = engine.addSystem<AdNetworks>(engine);
  AdSimulation& sim = nets.simulation();
  Fixture() {
    AdSimulationConfig c;
    c.defaultUnit = {0.5f, 1.0f, "No fill"};
    c.interstitial = {2.0f, 1.0f};
    c.rewardedVideo = {2.0f, -1.0f};
    c.closeDelay = 0;
    c.secondInitLatency = 0.25f;
    c.defaultPlacement = {2.0f, 1.0f};
    sim.config() = c;
    nets.first().initialize("app");
  }
  void seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) engine.frame(1.0f / 60);
  }
};

TEST(AdNetworks, ALoadAnswersOnTheMainThreadAfterItsLatency) {
  Fixture f;
  InterstitialAd& ad = f.nets.first().createInterstitial("unit");
  std::vector<std::string> seen;
  std::thread::id handlerThread;
  ad.onLoaded.attach([&](const void*, const AdEventArgs&) {
    seen.push_back("loaded");
    handlerThread = std::this_thread::get_id();
  });
  ad.onFailedToLoad.attach([&](const void*, const AdFailedToLoadEventArgs& a) { seen.push_back(a.Message); });
  ad.loadAd({});
  f.seconds(0.45f);
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(ad.isLoaded());
  EXPECT_TRUE(f.sim.inFlight());
  f.seconds(0.1f);
  EXPECT_EQ(seen, std::vector<std::string>{"loaded"});
  EXPECT_EQ(handlerThread, std::this_thread::get_id());
  EXPECT_TRUE(ad.isLoaded());
  EXPECT_FALSE(f.sim.inFlight());  // an answered load leaves nothing for later frames to run

  f.sim.failNextLoad("Network error");
  ad.loadAd({});
  f.sim.setFill("unit", 0);
  ad.loadAd({});  // ignored: one load in flight at a time
  f.seconds(0.6f);
  ad.loadAd({});
  f.seconds(0.6f);
  EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "Network error", "No fill"}));
}

// Before the player answers nothing leaves the game: loads and the second network's start
// wait, repeats of them fold into one, a show is refused; the answer sends what waited in
// order, and every request carries the answer it was made under.
TEST(AdNetworks, RequestsWaitForTheConsentAndCarryIt) {
  Fixture f;
  f.nets.setConsent(AdConsent::Unknown);
  InterstitialAd& ad = f.nets.first().createInterstitial("unit");
  int loaded = 0;
  ad.onLoaded.attach([&](const void*, const AdEventArgs&) { ++loaded; });
  ad.loadAd({});
  ad.loadAd({});
  f.nets.second().initialize("game", true);
  f.nets.second().initialize("game", true);
  f.nets.first().rewardBasedVideo().loadAd({}, "rv");
  f.seconds(2);
  EXPECT_EQ(loaded, 0);
  EXPECT_FALSE(f.nets.second().isInitialized());
  EXPECT_FALSE(f.sim.inFlight());
  EXPECT_TRUE(f.sim.requests().empty());
  EXPECT_EQ(f.nets.heldRequests(), 3u);

  f.nets.setConsent(AdConsent::NonPersonalised);
  EXPECT_EQ(f.nets.heldRequests(), 0u);
  EXPECT_EQ(f.sim.requests(),
            (std::vector<std::string>{"load unit non-personalised", "initialise second non-personalised",
                                      "load rv non-personalised"}));
  f.seconds(1);
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(f.nets.second().isInitialized());

  // Taken back (an erased save): a loaded ad is not shown, a placement fails; answered again,
  // requests carry the new answer.
  f.nets.setConsent(AdConsent::Unknown);
  ad.show();
  EXPECT_EQ(f.nets.current(), nullptr);
  ShowResult result = ShowResult::Finished;
  f.nets.second().show("video", {[&](ShowResult r) { result = r; }});
  f.seconds(0.1f);
  EXPECT_EQ(result, ShowResult::Failed);
  f.nets.setConsent(AdConsent::Personalised);
  ad.show();
  ASSERT_NE(f.nets.current(), nullptr);
  EXPECT_EQ(f.sim.requests().back(), "show unit personalised");
  EXPECT_EQ(f.sim.requests().size(), 4u);  // nothing was asked while the answer was unknown
  EXPECT_TRUE(f.engine.log().contains("ad request: show unit (personalised)"));
}

TEST(AdNetworks, TheViewerDecidesHowAShowEndsOnEitherNetwork) {
  struct Case {
    Viewer viewer;
    bool firstNetwork;
    std::string answers;  // what the game heard, in order
    float endsAfter;      // seconds of the show on screen
  } cases[] = {
      {Viewer::Watch, true, "opened started rewarded closed ", 2.0f},
      {Viewer::Close, true, "opened started closed ", 0.0f},
      {Viewer::Skip, true, "opened started closed ", 0.0f},  // the rewarded video has no skip
      {Viewer::Watch, false, "finished ", 2.0f},
      {Viewer::Skip, false, "skipped ", 1.0f},
      {Viewer::Close, false, "skipped ", 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(viewerName(c.viewer)) + (c.firstNetwork ? " first" : " second"));
    // A new engine for each row, so no loaded ad or running show carries over.
    Fixture f;
    std::string heard;
    auto note = [&heard](const char* w) {
      // The argument type is left open so that one helper fits events with different arguments,
      // such as a reward or a plain close. The text is captured by reference and has to outlive
      // the handlers' use.
      return [&heard, w](const void*, const auto&) { heard += std::string(w) + " "; };
    };
    RewardBasedVideoAd& rv = f.nets.first().rewardBasedVideo();
    rv.onOpening.attach(note("opened"));
    rv.onStarted.attach(note("started"));
    rv.onRewarded.attach(note("rewarded"));
    rv.onClosed.attach(note("closed"));
    f.sim.setViewer(c.viewer);
    if (c.firstNetwork) {
      rv.loadAd({}, "rewarded");
      f.seconds(0.6f);
      rv.show();
    } else {
      f.nets.second().initialize("1000001", true);
      f.seconds(0.3f);
      ASSERT_TRUE(f.nets.second().isReady());
      f.nets.second().show("video", {[&heard](ShowResult r) { heard += std::string(showResultName(r)) + " "; }});
    }
    // A show is current as soon as it is asked for, before another frame runs; without this check
    // the loop below could end at once and look like an immediate close.
    ASSERT_NE(f.nets.current(), nullptr);
    // The loop that follows gives up after 5 s, so a show that never ends fails the timing check
    // instead of hanging the test.
    double start = f.engine.time().unscaledTime();
    while (f.nets.current() && f.engine.time().unscaledTime() - start < 5) f.engine.frame(1.0f / 60);
    // The tolerance is three frames of 1/60 s, since a show can end only on a frame.
    EXPECT_NEAR(f.engine.time().unscaledTime() - start, c.endsAfter, 0.05);
    EXPECT_EQ(heard, c.answers);
  }
}

TEST(AdNetworks, RepeatedAnswersAreDroppedAndAnAbandonedShowSaysNothingMore) {
  Fixture f;
  int rewards = 0, closes = 0;
  RewardBasedVideoAd& rv = f.nets.first().rewardBasedVideo();
  rv.onRewarded.attach([&](const void*, const Reward&) { ++rewards; });
  rv.onClosed.attach([&](const void*, const AdEventArgs&) { ++closes; });
  f.sim.setRepeatAnswers(true);
  rv.loadAd({}, "rewarded");
  f.seconds(0.6f);
  rv.show();
  // Longer than the 2 s video, so the reward, the close and their repeats have all had time to
  // arrive.
  f.seconds(2.5f);
  EXPECT_EQ(f.sim.rewardsSent(), 1);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(f.engine.log().contains("ad show 1: a repeated reward or result is dropped"));

  // The second network's result, abandoned while it plays: nothing arrives, not even later.
  f.sim.setRepeatAnswers(false);
  f.nets.second().initialize("1000001", true);
  f.seconds(0.3f);
  int results = 0;
  f.nets.second().show("rewardedVideo", {[&](ShowResult) { ++results; }});
  // A quarter of the way into the 2 s video. The 3 s run after the abandoning goes well past the
  // point where its result would have come.
  f.seconds(0.5f);
  f.nets.abandonCurrent();
  EXPECT_EQ(f.nets.current(), nullptr);
  EXPECT_TRUE(f.nets.second().isReady()) << "the network is free for the next video";
  f.seconds(3.0f);
  EXPECT_EQ(results, 0);
}

TEST(AdNetworks, SettingsFileErrorsNameTheKey) {
  struct Case {
    const char* text;
    const char* error;  // empty: accepted
  } cases[] = {
      {R"({"first": {"units": {"u": {"fill": 0.5, "latency": 2}}}, "viewer": "skip"})", ""},
      {R"({"first": {"units": {"u": {"fill": 1.5}}}})", "first.units.u.fill"},
      {R"({"second": {"placements": {"video": {"length": "long"}}}})", "second.placements.video.length: not a number"},
      {R"({"viewer": "blink"})", "viewer: \"blink\" is not"},
      {R"({"seed": -1})", "seed"},
      {"[1, 2", "not a JSON object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts from defaults for each row, so the Watch checked below is the default left untouched
    // by a refused file.
    AdSimulationConfig cfg;
    std::string error;
    bool ok = parseAdSimulationConfig(c.text, cfg, error);
    EXPECT_EQ(ok, std::string(c.error).empty()) << error;
    if (!ok) {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      EXPECT_EQ(cfg.viewer, Viewer::Watch) << "a refused file changes nothing";
    }
  }
  AdSimulationConfig cfg;
  std::string error;
  // The accepted row is parsed again to check its values. 0.5 and 2 are exact as floats, so plain
  // equality is enough.
  ASSERT_TRUE(parseAdSimulationConfig(cases[0].text, cfg, error));
  EXPECT_EQ(cfg.unit("u").fill, 0.5f);
  EXPECT_EQ(cfg.unit("u").latency, 2.0f);
  EXPECT_EQ(cfg.viewer, Viewer::Skip);
}

}  // namespace
}  // namespace mh
