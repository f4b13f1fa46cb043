// The ad manager, on the object tagged "ads", kept across every scene of the run. It keeps
// five interstitials of the first network loaded (one per value tier, the most valuable
// first) and the network's rewarded video; it shows the best loaded tier or the rewarded
// video when a screen asks, and passes to the second network (the object tagged "vantaads")
// when nothing is loaded. An earned reward grants what the reward tag names: a garage handler
// in "Main", the training car list's video count in "New Tuning", nothing in "Game".
//
// The network's events reach the handlers on the main thread, early in a frame, so whatever
// a grant writes to the store commits with that frame. A grant whose scene controller has
// gone (its static instance is cleared on destroy) does nothing and says so in the log.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/services/ad_networks.h"

namespace game {

class ParvoDemoScript : public mh::Component {
 public:
  // The networks' own ads: the engine's ad networks own them and outlive every component.
  mh::InterstitialAd* HighestValueinterstitial = nullptr;
  mh::InterstitialAd* HighValueinterstitial = nullptr;
  mh::InterstitialAd* MedValueinterstitial = nullptr;
  mh::InterstitialAd* MidValueinterstitial = nullptr;
  mh::InterstitialAd* LowValueinterstitial = nullptr;
  mh::RewardBasedVideoAd* rewardBasedVideo = nullptr;
  // The reward tag: what the next earned rewarded video grants ("winch", "carmodify",
  // "chaintyre", "coins", "upgradecar" or "getcar"). It has no value until a garage button
  // sets one and is never cleared during a run.
  static inline std::string fromvideo;
  bool videoenable = false;
  bool oncefromtuning = false;

  static void describe(mh::TypeBuilder<ParvoDemoScript>& t);
  void start() override;

  void RequestHighestValueInterstitial();
  void RequestHighValueInterstitial();
  void RequestMedValueInterstitial();
  void RequestMidValueInterstitial();
  void RequestLowValueInterstitial();
  void requestallinterstitials();
  void RequestRewardBasedVideo();
  void againRequest();
  mh::AdRequest CreateAdRequest();
  void ShowInterstitial();
  void ShowRewardBasedVideo();

  void HandleInterstitialLoaded(const void* sender, const mh::AdEventArgs& args);
  void HandleInterstitialFailedToLoad(const void* sender, const mh::AdFailedToLoadEventArgs& args);
  void HandleInterstitialOpened(const void* sender, const mh::AdEventArgs& args);
  void HandleInterstitialClosed(const void* sender, const mh::AdEventArgs& args);
  void HandleInterstitialLeftApplication(const void* sender, const mh::AdEventArgs& args);
  void HandleRewardBasedVideoLoaded(const void* sender, const mh::AdEventArgs& args);
  void HandleRewardBasedVideoFailedToLoad(const void* sender, const mh::AdFailedToLoadEventArgs& args);
  void HandleRewardBasedVideoOpened(const void* sender, const mh::AdEventArgs& args);
  void HandleRewardBasedVideoStarted(const void* sender, const mh::AdEventArgs& args);
  void HandleRewardBasedVideoRewarded(const void* sender, const mh::Reward& args);
  void HandleRewardBasedVideoClosed(const void* sender, const mh::AdEventArgs& args);
  void HandleRewardBasedVideoLeftApplication(const void* sender, const mh::AdEventArgs& args);

  // Shared with the second network's rewarded placement: grants what the reward tag names (at
  // most one of the grants the garage fills into shell/rewards.h), on the garage in "Main".
  static void grantTaggedReward(mh::Engine& engine);
  // The training car list's video count (its grant in shell/rewards.h), for "New Tuning".
  static void grantTrainingVideo(mh::Engine& engine);

 private:
  // The throwing forms: start-up stops at the first failure, the operations above catch.
  void requestTier(mh::InterstitialAd*& slot, int tier);
  void requestAllTiers();
  void loadRewardedVideo();
  // A handler bound to this component that does nothing once it is destroyed.
  template <class Args>
  typename mh::AdEvent<Args>::Handler bind(void (ParvoDemoScript::*h)(const void*, const Args&));
  void logFailure(const std::string& what, const std::exception& e);
  template <class F>
  void catching(const char* what, F&& body);
};

}  // namespace game
