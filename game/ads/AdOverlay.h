// The full-screen card the game draws while an ad is on screen: "SPONSORED", what plays, a
// countdown and a bar, a skip button once the network allows skipping and a close button.
// It lives under the ad manager's kept object, so it serves every scene.
//
// While the card is up the game stands still (time scale 0) and its sound is ducked; when
// the ad ends the time scale and the sound go back to exactly what they were. A network that
// never answers does not hold the game: after the configured timeout the card closes, the
// show is given up (whatever the network says later about it is dropped, so nothing is
// granted) and the log says so.
#pragma once

#include "engine/core/engine.h"
#include "engine/services/ad_networks.h"

namespace game {

class AdOverlay : public mh::Component, public mh::AdShowListener {
 public:
  static constexpr float kDuckedVolume = 0.2f;

  mh::Handle<mh::GameObject> card;       // shown while an ad plays
  mh::Handle<mh::GameObject> headline;   // Text: what plays
  mh::Handle<mh::GameObject> countdown;  // Text: seconds left
  mh::Handle<mh::GameObject> progress;   // Image: the part of the video played
  mh::Handle<mh::GameObject> skipButton;
  mh::Handle<mh::GameObject> closeButton;

  static void describe(mh::TypeBuilder<AdOverlay>& t);
  std::string validate() const override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

  void skipvideo();
  void closevideo();

  bool paused() const { return paused_; }

  void adShowStarted(const mh::AdShow& show) override;
  void adShowEnded(const mh::AdShow& show, bool abandoned) override;

 private:
  bool paused_ = false;
  float savedTimeScale_ = 1;
  float savedDuck_ = 1;
  double openedAt_ = 0;
  void refresh(const mh::AdShow& show);
  void resume();
};

}  // namespace game
