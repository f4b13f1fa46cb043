#include "game/ads/SecondNetworkDisplay.h"

#include "engine/services/services.h"

namespace game {

void SecondNetworkDisplay::initializeNetwork() {
  const auto& cfg = mh::services(engine()).config().secondAdNetwork;
  mh::adNetworks(engine()).second().initialize(cfg.gameId, cfg.testMode);
}

std::function<void(mh::ShowResult)> SecondNetworkDisplay::resultHandler() {
  std::weak_ptr<mh::LifeToken> token = lifeToken();
  mh::Engine* e = &engine();
  return [this, token, e](mh::ShowResult r) {
    auto t = token.lock();
    if (!t || !t->alive || destroyed()) {
      e->log().info("a second-network result arrived after its component was destroyed; nothing done");
      return;
    }
    HandleAdResult(r);
  };
}

void SecondNetworkDisplay::freecoins() {
  try {
    if (!mh::adNetworks(engine()).second().isInitialized()) initializeNetwork();
    addisp = true;
    startRoutine(ShowAdWhenReady());
  } catch (const std::exception&) {
    // Nothing shows; the next request tries again.
  }
}

void SecondNetworkDisplay::Loadads() { startRoutine(ShowAdWhenReady()); }

mh::Routine SecondNetworkDisplay::ShowAdWhenReady() {
  // No time limit: a network that never becomes ready is asked every frame.
  while (!mh::adNetworks(engine()).second().isReady()) co_await mh::nextFrame();
  try {
    mh::ShowOptions options;
    options.resultCallback = resultHandler();
    mh::adNetworks(engine()).second().show(placement(), options);
  } catch (const std::exception&) {
    // The video did not start; the next request tries again.
  }
}

}  // namespace game
