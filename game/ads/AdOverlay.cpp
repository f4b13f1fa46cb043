/*
 * Runs the card on the calls of the ad networks' listener interface. onEnable() registers the card
 * and onDisable() removes it; adShowStarted() freezes the game and fills the card, update()
 * redraws it from the current show, and resume() undoes the freeze. paused_ ties these together:
 * while it is true, savedTimeScale_ and savedDuck_ hold the values to put back.
 */
#include "game/ads/AdOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/services/services.h"
#include "engine/ui/ui.h"

namespace game {

void AdOverlay::describe(mh::TypeBuilder<AdOverlay>& t) {
  t.field("card", &AdOverlay::card);
  t.field("headline", &AdOverlay::headline);
  t.field("countdown", &AdOverlay::countdown);
  t.field("progress", &AdOverlay::progress);
  t.field("skipButton", &AdOverlay::skipButton);
  t.field("closeButton", &AdOverlay::closeButton);
  t.action("skipvideo", &AdOverlay::skipvideo);
  t.action("closevideo", &AdOverlay::closevideo);
}

// refresh() uses these three components without a null check, so an object lacking one has to be
// reported here.
std::string AdOverlay::validate() const {
  if (!headline->getComponent<mh::Text>()) return "headline: needs a Text";
  if (!countdown->getComponent<mh::Text>()) return "countdown: needs a Text";
  if (!progress->getComponent<mh::Image>()) return "progress: needs an Image";
  return {};
}

void AdOverlay::onEnable() {
  mh::AdNetworks& ads = mh::adNetworks(engine());
  ads.addListener(this);
  // A show may already be running when the card is enabled, and its start call has then been
  // missed.
  if (const mh::AdShow* s = ads.current(); s && !paused_) adShowStarted(*s);
}

void AdOverlay::onDisable() {
  mh::adNetworks(engine()).removeListener(this);
  resume();  // a card that goes away must not leave the game frozen
}

void AdOverlay::adShowStarted(const mh::AdShow& show) {
  // Saves only on the first start: a second one before resume() would save time scale 0 and leave
  // the game frozen afterwards.
  if (!paused_) {
    mh::Time& time = engine().time();
    savedTimeScale_ = time.timeScale();
    mh::AudioSystem& audio = engine().system<mh::AudioSystem>();
    savedDuck_ = audio.duck();
    time.setTimeScale(0);
    // Never raises the sound: 1 becomes 0.2, but 0.1 stays 0.1.
    audio.setDuck(std::min(savedDuck_, kDuckedVolume));
    paused_ = true;
  }
  openedAt_ = engine().time().unscaledTime();
  card->setActive(true);
  refresh(show);
}

void AdOverlay::adShowEnded(const mh::AdShow&, bool) { resume(); }

void AdOverlay::resume() {
  if (card) card->setActive(false);
  if (!paused_) return;
  paused_ = false;
  engine().time().setTimeScale(savedTimeScale_);
  engine().system<mh::AudioSystem>().setDuck(savedDuck_);
}

void AdOverlay::update() {
  const mh::AdShow* show = mh::adNetworks(engine()).current();
  if (!show || !paused_) return;
  float timeout = mh::services(engine()).config().adShowTimeoutSeconds;
  // Unscaled time, because the time scale is 0 while the card is up.
  if (engine().time().unscaledTime() - openedAt_ >= timeout) {
    engine().log().info("ad show " + std::to_string(show->id) + " got no answer from its network in " +
                        std::to_string(static_cast<int>(timeout)) +
                        " s: closed, the game goes on and nothing is granted");
    mh::adNetworks(engine()).abandonCurrent();
    return;
  }
  refresh(*show);
}

void AdOverlay::refresh(const mh::AdShow& show) {
  double elapsed = std::max(0.0, engine().time().unscaledTime() - show.startedAt);
  double left = std::max(0.0, show.length - elapsed);
  headline->getComponent<mh::Text>()->text = show.rewarded ? "Watch to the end for your reward" : "Advertisement";
  // Rounded up: with length 15 and 4.2 s elapsed, 10.8 s are left, "11" is shown and the bar
  // stands at 0.28.
  countdown->getComponent<mh::Text>()->text =
      left > 0 ? std::to_string(static_cast<int>(std::ceil(left))) : std::string("0");
  progress->getComponent<mh::Image>()->fillAmount =
      show.length > 0 ? static_cast<float>(std::min(1.0, elapsed / show.length)) : 1.0f;
  // A negative skipAfter means no skip button at all.
  skipButton->setActive(show.skipAfter >= 0 && elapsed >= show.skipAfter && left > 0);
  closeButton->setActive(true);
}

void AdOverlay::skipvideo() { mh::adNetworks(engine()).viewerSkip(); }

void AdOverlay::closevideo() { mh::adNetworks(engine()).viewerClose(); }

}  // namespace game
