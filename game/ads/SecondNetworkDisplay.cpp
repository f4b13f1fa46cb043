#include "game/ads/SecondNetworkDisplay.h"

#include "engine/services/services.h"

namespace game {

void SecondNetworkDisplay::initializeNetwork() {
  const auto& cfg = mh::services(engine()).config().secondAdNetwork;
  mh::adNetworks(engine()).second().initialize(cfg.gameId, cfg.testMode);
}

std::function<void(mh::ShowResult)> SecondNetworkDisplay::resultHandler() {
  mh::Handle<SecondNetworkDisplay> self = this;
  mh::Engine* e = &engine();
  return [self, e](mh::ShowResult r) {
    if (!self || self->destroyed()) {
      e->log().info("a second-network result arrived after its component was destroyed; nothing done");
      return;
    }
    self->showing_ = false;
    self->HandleAdResult(r);
  };
}

void SecondNetworkDisplay::onEnable() { mh::adNetworks(engine()).addListener(this); }
void SecondNetworkDisplay::onDisable() { mh::adNetworks(engine()).removeListener(this); }

// A show the game gave up on (its network never answered) has no result to wait for.
void SecondNetworkDisplay::adShowEnded(const mh::AdShow& show, bool abandoned) {
  if (abandoned && show.network == "second" && show.unit == placement()) showing_ = false;
}

void SecondNetworkDisplay::freecoins() {
  try {
    if (!mh::adNetworks(engine()).second().isInitialized()) initializeNetwork();
    addisp = true;
    startShowing();
  } catch (const std::exception&) {
    // Nothing shows; the next request tries again.
  }
}

void SecondNetworkDisplay::Loadads() { startShowing(); }

void SecondNetworkDisplay::startShowing() {
  if (pending()) return;
  startRoutine(ShowAdWhenReady());
}

mh::Routine SecondNetworkDisplay::ShowAdWhenReady() {
  // Counts the routine while it lives: it may also end by its object going inactive.
  struct Alive {
    std::shared_ptr<int> n;
    explicit Alive(std::shared_ptr<int> count) : n(std::move(count)) { ++*n; }
    ~Alive() { --*n; }
  } alive(waiting_);
  // No time limit: a network that never becomes ready is asked every frame.
  while (!mh::adNetworks(engine()).second().isReady()) co_await mh::nextFrame();
  try {
    mh::ShowOptions options;
    options.resultCallback = resultHandler();
    showing_ = true;
    mh::adNetworks(engine()).second().show(placement(), options);
  } catch (const std::exception&) {
    // The video did not start; the next request tries again.
    showing_ = false;
  }
}

}  // namespace game
