// The two kept ad objects in a scene of their own, loaded before the scene a case plays in,
// and the simulated networks set to short, certain answers: every load fills after 0.1 s,
// videos last one second (skippable after half a second), nothing is left to chance unless
// a case sets a fill below 1.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/headless_driver.h"
#include "engine/prefs/prefs_system.h"
#include "engine/scene/scene_loader.h"
#include "engine/services/ad_simulation.h"
#include "engine/services/services.h"
#include "game/ads/AdOverlay.h"
#include "game/ads/ParvoDemoScript.h"
#include "game/ads/vantaadsdisplay1.h"
#include "game/ads/vantaadsdisplay2.h"
#include "game/game_options.h"

namespace game::test {

inline mh::AdSimulationConfig quickAds() {
  mh::AdSimulationConfig c;
  c.defaultUnit = {0.1f, 1.0f, "No fill"};
  c.interstitial = {1.0f, 0.5f};
  c.rewardedVideo = {1.0f, -1.0f};
  c.defaultPlacement = {1.0f, 0.5f};
  c.closeDelay = 0.1f;
  c.firstInitLatency = 0;
  c.secondInitLatency = 0.1f;
  c.rewardAmount = 1;
  c.rewardType = "coins";
  return c;
}

// The kept ad objects; the card is optional so the logic cases run without a pause.
inline std::string adsSceneText(bool withCard, bool withSecond = true) {
  std::string card = R"({"name": "Card", "active": false, "children": [
      {"name": "Headline", "components": [{"type": "Text"}]},
      {"name": "Countdown", "components": [{"type": "Text"}]},
      {"name": "Progress", "components": [{"type": "Image"}]},
      {"name": "Skip"}, {"name": "Close"}]})";
  std::string overlay = withCard ? R"(, {"type": "AdOverlay", "fields": {"card": "Card", "headline": "Card/Headline",
      "countdown": "Card/Countdown", "progress": "Card/Progress", "skipButton": "Card/Skip",
      "closeButton": "Card/Close"}})"
                                 : "";
  std::string s = R"({"scene": "AdsOnly", "objects": [
    {"name": "Ads", "tag": "ads", "components": [{"type": "ParvoDemoScript"})" +
                  overlay + "]" + (withCard ? ", \"children\": [" + card + "]" : std::string()) + "}";
  if (withSecond)
    s += R"(, {"name": "VantaAds", "tag": "vantaads", "components": [{"type": "vantaadsdisplay1"},
      {"type": "vantaadsdisplay2"}]})";
  return s + "]}";
}

class AdsTest : public ::testing::Test {
 protected:
  std::unique_ptr<mh::HeadlessDriver> driver_ = std::make_unique<mh::HeadlessDriver>(game::hooks());
  mh::HeadlessDriver& d() { return *driver_; }
  // A new run for the next row of a table: a fresh engine and store, and the statics as a
  // new launch has them (the driver puts them back as it goes).
  void fresh() {
    driver_.reset();
    driver_ = std::make_unique<mh::HeadlessDriver>(game::hooks());
  }

  mh::AdNetworks& networks() { return mh::adNetworks(d().engine()); }
  mh::AdSimulation& sim() { return networks().simulation(); }
  mh::PrefStore& store() { return d().prefs(); }
  mh::Log& log() { return d().log(); }
  ParvoDemoScript& ads() { return *d().engine().findObjectOfType<ParvoDemoScript>(); }
  vantaadsdisplay1& second1() { return *d().engine().findObjectOfType<vantaadsdisplay1>(); }
  vantaadsdisplay2& second2() { return *d().engine().findObjectOfType<vantaadsdisplay2>(); }
  const std::string& unitId(int tier) {
    return mh::services(d().engine()).config().firstAdNetwork.interstitialIds.at(static_cast<size_t>(tier));
  }

  // Loads `scene` ("" for none), then adds the kept ad objects to it and lets their loads
  // answer.
  void open(const std::string& scene, bool withCard = false, bool withSecond = true,
            const mh::AdSimulationConfig& ads = quickAds()) {
    sim().config() = ads;
    std::string err;
    if (!scene.empty()) {
      ASSERT_TRUE(d().load(scene, &err)) << err;
    }
    mh::SceneLoadResult r = mh::buildSceneFromJson(d().engine(), adsSceneText(withCard, withSecond), "ads");
    ASSERT_TRUE(r.ok) << r.error;
    d().seconds(1.5f);  // past the start-up's second request too
  }
  // Runs frames until no ad is on screen (at most `limit` seconds).
  void untilShowEnds(float limit = 5) {
    for (float t = 0; t < limit && networks().current(); t += d().frameTime()) d().frames(1);
  }
  int countLog(const std::string& text) {
    int n = 0;
    for (const auto& l : log().lines()) n += l.text == text;
    return n;
  }
};

}  // namespace game::test
