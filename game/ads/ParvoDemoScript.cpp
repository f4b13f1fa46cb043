/*
 * Runs the first network's ads and turns to the second network when nothing is loaded. Start-up
 * initialises the network, attaches the handlers and asks for the first loads; later, the show
 * methods pick a loaded ad or fall back, and the network's events come back through handlers made
 * by bind. The private request methods throw, while the requests that buttons can call run them
 * through catching, which logs instead. What a reward grants depends on the scene's name and, in
 * "Main", on the static fromvideo, which belongs to the class and not to one instance.
 */
#include "game/ads/ParvoDemoScript.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "engine/services/services.h"
#include "game/ads/vantaadsdisplay1.h"
#include "game/ads/vantaadsdisplay2.h"
#include "game/shell/rewards.h"

namespace game {

namespace {

// A double as a person writes it: "1", "2.5", "0.1".
std::string amountText(double v) {
  char buf[64];
#ifdef __EMSCRIPTEN__
  // That build's C++ library has no floating-point to_chars: the fewest digits that read back.
  for (int digits = 1; digits <= 17; ++digits) {
    // For 2.5, one digit gives "2", which reads back as 2, so the loop goes on and two digits give
    // "2.5". Seventeen digits are enough for any finite double to read back exactly.
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
#else
  // Without a format or precision, to_chars writes the shortest text that reads back to the same
  // value. It adds no terminating zero, so the string is built up to r.ptr.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
#endif
}

mh::FirstAdNetwork& firstNetwork(mh::Engine& e) { return mh::adNetworks(e).first(); }

}  // namespace

void ParvoDemoScript::describe(mh::TypeBuilder<ParvoDemoScript>& t) {
  t.staticValue("fromvideo", &ParvoDemoScript::fromvideo);
  t.field("videoenable", &ParvoDemoScript::videoenable);
  t.field("oncefromtuning", &ParvoDemoScript::oncefromtuning);
  t.action("RequestHighestValueInterstitial", &ParvoDemoScript::RequestHighestValueInterstitial);
  t.action("RequestHighValueInterstitial", &ParvoDemoScript::RequestHighValueInterstitial);
  t.action("RequestMedValueInterstitial", &ParvoDemoScript::RequestMedValueInterstitial);
  t.action("RequestMidValueInterstitial", &ParvoDemoScript::RequestMidValueInterstitial);
  t.action("RequestLowValueInterstitial", &ParvoDemoScript::RequestLowValueInterstitial);
  t.action("requestallinterstitials", &ParvoDemoScript::requestallinterstitials);
  t.action("RequestRewardBasedVideo", &ParvoDemoScript::RequestRewardBasedVideo);
  t.action("againRequest", &ParvoDemoScript::againRequest);
  t.action("ShowInterstitial", &ParvoDemoScript::ShowInterstitial);
  t.action("ShowRewardBasedVideo", &ParvoDemoScript::ShowRewardBasedVideo);
}

template <class Args>
typename mh::AdEvent<Args>::Handler ParvoDemoScript::bind(void (ParvoDemoScript::*h)(const void*, const Args&)) {
  // The handler captures a handle instead of a bare this, because the network's ads outlive the
  // component and may call it late. The engine pointer is captured separately so that the log can
  // still be reached when the component is gone.
  mh::Handle<ParvoDemoScript> self = this;
  mh::Engine* e = &engine();
  return [self, h, e](const void* sender, const Args& args) {
    if (!self || self->destroyed()) {
      e->log().info("an ad event arrived after the ad manager was destroyed; nothing done");
      return;
    }
    (self.get()->*h)(sender, args);
  };
}

void ParvoDemoScript::logFailure(const std::string& what, const std::exception& e) {
  engine().log().info(what + " failed: " + e.what());
}

// ---- start-up ----

void ParvoDemoScript::start() {
  // The order matters: the network is initialised before its ads are touched, and the rewarded
  // handlers are attached before the first load, so no event of that load is missed. If an
  // interstitial tier throws, the rewarded load and the delayed againRequest below it are skipped.
  try {
    gameObject().keepAcrossScenes();
    mh::FirstAdNetwork& net = firstNetwork(engine());
    net.initialize(mh::services(engine()).config().firstAdNetwork.appId);
    rewardBasedVideo = &net.rewardBasedVideo();
    rewardBasedVideo->onLoaded.attach(bind(&ParvoDemoScript::HandleRewardBasedVideoLoaded));
    rewardBasedVideo->onFailedToLoad.attach(bind(&ParvoDemoScript::HandleRewardBasedVideoFailedToLoad));
    rewardBasedVideo->onOpening.attach(bind(&ParvoDemoScript::HandleRewardBasedVideoOpened));
    rewardBasedVideo->onStarted.attach(bind(&ParvoDemoScript::HandleRewardBasedVideoStarted));
    rewardBasedVideo->onRewarded.attach(bind(&ParvoDemoScript::HandleRewardBasedVideoRewarded));
    rewardBasedVideo->onClosed.attach(bind(&ParvoDemoScript::HandleRewardBasedVideoClosed));
    rewardBasedVideo->onLeavingApplication.attach(bind(&ParvoDemoScript::HandleRewardBasedVideoLeftApplication));
    requestAllTiers();
    loadRewardedVideo();
    // One second later the rewarded video is asked for once more, but only if it has not loaded by
    // then.
    invoke("againRequest", 1.0f);
  } catch (const std::exception&) {
    // Start-up ends at the failing step; the ad manager serves what it has set up so far.
  }
}

// ---- loading ----

void ParvoDemoScript::requestTier(mh::InterstitialAd*& slot, int tier) {
  // The ad is created and its handlers attached only on the first request of a tier; later
  // requests reuse the slot, so no handler is attached twice. The slot is a reference to the
  // member pointer, and it is filled before loadAd, so a load that throws still leaves the ad in
  // place for the next try.
  if (!slot) {
    const auto& ids = mh::services(engine()).config().firstAdNetwork.interstitialIds;
    // With four configured ids, tier 4 is refused and the message names tier 5, since tiers count
    // from 0 in code and from 1 in the log. The slot stays null, so each later request of that
    // tier checks the configuration again.
    if (tier >= static_cast<int>(ids.size()))
      throw mh::AdNetworkError("no ad unit id for interstitial tier " + std::to_string(tier + 1));
    mh::InterstitialAd& ad = firstNetwork(engine()).createInterstitial(ids[static_cast<size_t>(tier)]);
    ad.onLoaded.attach(bind(&ParvoDemoScript::HandleInterstitialLoaded));
    ad.onFailedToLoad.attach(bind(&ParvoDemoScript::HandleInterstitialFailedToLoad));
    ad.onOpening.attach(bind(&ParvoDemoScript::HandleInterstitialOpened));
    ad.onClosed.attach(bind(&ParvoDemoScript::HandleInterstitialClosed));
    ad.onLeavingApplication.attach(bind(&ParvoDemoScript::HandleInterstitialLeftApplication));
    slot = &ad;
  }
  slot->loadAd(CreateAdRequest());
}

// The first tier that throws ends the whole call, and the less valuable tiers after it are not
// requested.
void ParvoDemoScript::requestAllTiers() {
  requestTier(HighestValueinterstitial, 0);
  requestTier(HighValueinterstitial, 1);
  requestTier(MedValueinterstitial, 2);
  requestTier(MidValueinterstitial, 3);
  requestTier(LowValueinterstitial, 4);
}

void ParvoDemoScript::loadRewardedVideo() {
  // The pointer is still null if start failed before it fetched the rewarded video, for instance
  // while initialising the network.
  if (!rewardBasedVideo) throw mh::AdNetworkError("the rewarded video was never set up");
  rewardBasedVideo->loadAd(CreateAdRequest(), mh::services(engine()).config().firstAdNetwork.rewardedVideoId);
}

// Called by buttons and triggers too: a failure is logged and goes no further.
template <class F>
void ParvoDemoScript::catching(const char* what, F&& body) {
  // Catches what derives from std::exception; anything else would still reach the caller.
  try {
    body();
  } catch (const std::exception& e) {
    logFailure(what, e);
  }
}

void ParvoDemoScript::RequestHighestValueInterstitial() {
  catching("RequestHighestValueInterstitial", [this] { requestTier(HighestValueinterstitial, 0); });
}
void ParvoDemoScript::RequestHighValueInterstitial() {
  catching("RequestHighValueInterstitial", [this] { requestTier(HighValueinterstitial, 1); });
}
void ParvoDemoScript::RequestMedValueInterstitial() {
  catching("RequestMedValueInterstitial", [this] { requestTier(MedValueinterstitial, 2); });
}
void ParvoDemoScript::RequestMidValueInterstitial() {
  catching("RequestMidValueInterstitial", [this] { requestTier(MidValueinterstitial, 3); });
}
void ParvoDemoScript::RequestLowValueInterstitial() {
  catching("RequestLowValueInterstitial", [this] { requestTier(LowValueinterstitial, 4); });
}

// Unlike requestAllTiers, each call here catches its own failure, so a tier without an id does not
// keep the others from loading.
void ParvoDemoScript::requestallinterstitials() {
  RequestHighestValueInterstitial();
  RequestHighValueInterstitial();
  RequestMedValueInterstitial();
  RequestMidValueInterstitial();
  RequestLowValueInterstitial();
}

void ParvoDemoScript::RequestRewardBasedVideo() {
  catching("RequestRewardBasedVideo", [this] { loadRewardedVideo(); });
}

void ParvoDemoScript::againRequest() {
  if (rewardBasedVideo && rewardBasedVideo->isLoaded()) return;
  RequestRewardBasedVideo();
}

mh::AdRequest ParvoDemoScript::CreateAdRequest() { return firstNetwork(engine()).newRequest(); }

// ---- showing ----

void ParvoDemoScript::ShowInterstitial() {
  try {
    bool shown = false;
    // The list's order is the priority, and the break lets at most one ad show. Null slots are
    // tiers that were never created and are passed over. If only the second and fourth tiers are
    // loaded, the second is shown.
    for (mh::InterstitialAd* ad : {HighestValueinterstitial, HighValueinterstitial, MedValueinterstitial,
                                   MidValueinterstitial, LowValueinterstitial}) {
      if (ad && ad->isLoaded()) {
        ad->show();
        shown = true;
        break;
      }
    }
    if (!shown) {
      // The second network's object is looked up by tag at each use, not stored. If it is missing,
      // the throw also skips the requests below, so no tier is reloaded by this call.
      vantaadsdisplay2* second = mh::findComponentOn<vantaadsdisplay2>(engine().findWithTag("vantaads"));
      if (!second) throw mh::AdNetworkError("no object tagged \"vantaads\" with a vantaadsdisplay2");
      second->freecoins();
      engine().log().info("Interstitial is not ready yet");
    }
    // Reached after a show and after the fallback alike, and it asks for all five tiers, not only
    // for the one just shown.
    requestAllTiers();
  } catch (const std::exception&) {
    // Nothing shown or nothing requested again: the next request moment tries anew.
  }
}

void ParvoDemoScript::ShowRewardBasedVideo() {
  if (rewardBasedVideo && rewardBasedVideo->isLoaded()) {
    rewardBasedVideo->show();
    return;
  }
  // The first network is asked for a new video before the second one steps in, so a later tap may
  // find it loaded. If the rewarded video was never set up, this request only logs its failure and
  // the fallback still runs.
  RequestRewardBasedVideo();
  vantaadsdisplay1* second = mh::findComponentOn<vantaadsdisplay1>(engine().findWithTag("vantaads"));
  if (second)
    second->freecoins();
  else
    engine().log().info("no object tagged \"vantaads\" with a vantaadsdisplay1: no second network video");
  engine().log().info("Reward based video ad is not ready yet");
}

// ---- rewards ----

void ParvoDemoScript::grantTaggedReward(mh::Engine& engine) {
  for (const Rewards::Tagged& t : Rewards::tagged()) {
    // A tag that matches no entry, including the empty one before any button has set it, grants
    // nothing and logs nothing. Only a matching entry whose grant returns false is logged.
    if (fromvideo != t.tag) continue;
    if (!t.grant()) engine.log().info("reward \"" + fromvideo + "\" not granted: the garage is gone");
  }
}

void ParvoDemoScript::grantTrainingVideo(mh::Engine& engine) {
  Rewards::Grant grant = Rewards::trainingVideo();
  // Two cases end in the same log line: no grant is filled in, or the grant is there but returns
  // false. The first must be tested before the call.
  if (!grant || !grant()) engine.log().info("training video not counted: the car list is gone");
}

void ParvoDemoScript::HandleRewardBasedVideoRewarded(const void*, const mh::Reward& args) {
  engine().log().info("HandleRewardBasedVideoRewarded event received for " + amountText(args.Amount) + " " + args.Type);
  // The next video is requested before the grant; a failed request is caught inside, so it cannot
  // cost the player this reward. The amount and type from the network are only logged and do not
  // decide what is granted.
  RequestRewardBasedVideo();
  const std::string& scene = engine().sceneName();
  if (scene == "Main") grantTaggedReward(engine());
  if (scene == "New Tuning") grantTrainingVideo(engine());
}

void ParvoDemoScript::HandleInterstitialOpened(const void*, const mh::AdEventArgs&) {
  // Both flags must be set, and oncefromtuning is used up before the grant, so a second
  // interstitial opening in the same scene counts nothing until the flag is set again. The count
  // is given when the ad opens, not when it closes.
  if (engine().sceneName() == "New Tuning" && videoenable && oncefromtuning) {
    oncefromtuning = false;
    grantTrainingVideo(engine());
  }
  engine().log().info("HandleInterstitialOpened event received");
}

// ---- the handlers that only log ----

void ParvoDemoScript::HandleInterstitialLoaded(const void*, const mh::AdEventArgs&) {
  engine().log().info("HandleInterstitialLoaded event received");
}
// A failed load is not retried from here; the tier waits for the next ShowInterstitial or request
// call.
void ParvoDemoScript::HandleInterstitialFailedToLoad(const void*, const mh::AdFailedToLoadEventArgs& args) {
  engine().log().info("HandleInterstitialFailedToLoad event received with message: " + args.Message);
}
void ParvoDemoScript::HandleInterstitialClosed(const void*, const mh::AdEventArgs&) {
  engine().log().info("HandleInterstitialClosed event received");
}
void ParvoDemoScript::HandleInterstitialLeftApplication(const void*, const mh::AdEventArgs&) {
  engine().log().info("HandleInterstitialLeftApplication event received");
}
void ParvoDemoScript::HandleRewardBasedVideoLoaded(const void*, const mh::AdEventArgs&) {
  engine().log().info("HandleRewardBasedVideoLoaded event received");
}
void ParvoDemoScript::HandleRewardBasedVideoFailedToLoad(const void*, const mh::AdFailedToLoadEventArgs& args) {
  engine().log().info("HandleRewardBasedVideoFailedToLoad event received with message: " + args.Message);
}
void ParvoDemoScript::HandleRewardBasedVideoOpened(const void*, const mh::AdEventArgs&) {
  engine().log().info("HandleRewardBasedVideoOpened event received");
}
void ParvoDemoScript::HandleRewardBasedVideoStarted(const void*, const mh::AdEventArgs&) {
  engine().log().info("HandleRewardBasedVideoStarted event received");
}
// Closing requests no new video. After an earned reward the reward handler has already done so;
// otherwise the next ShowRewardBasedVideo that finds nothing loaded asks for one.
void ParvoDemoScript::HandleRewardBasedVideoClosed(const void*, const mh::AdEventArgs&) {
  engine().log().info("HandleRewardBasedVideoClosed event received");
}
void ParvoDemoScript::HandleRewardBasedVideoLeftApplication(const void*, const mh::AdEventArgs&) {
  engine().log().info("HandleRewardBasedVideoLeftApplication event received");
}

}  // namespace game
