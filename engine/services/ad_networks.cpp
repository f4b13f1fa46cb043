/*
 * Passes the answers of two simulated ad networks to the game on the main thread and tracks which
 * show is on screen. A network registers a show with beginShow, which hands out its id, and then
 * posts answers under that id; they wait in the engine's queue until deliver runs them. The
 * per-show records decide there whether an answer still counts, and endShow clears the screen
 * state and tells the listeners. Requests made while consent is unknown wait in a list that
 * setConsent empties.
 */
#include "engine/services/ad_networks.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/prefs/prefs_system.h"
#include "engine/services/ad_simulation.h"

namespace mh {

const char* showResultName(ShowResult r) {
  switch (r) {
    case ShowResult::Failed:
      return "failed";
    case ShowResult::Skipped:
      return "skipped";
    case ShowResult::Finished:
      return "finished";
  }
  return "?";
}

const char* adConsentName(AdConsent c) {
  switch (c) {
    case AdConsent::Unknown:
      return "unknown";
    case AdConsent::Personalised:
      return "personalised";
    case AdConsent::NonPersonalised:
      return "non-personalised";
  }
  return "?";
}

namespace {

// A non-empty argument wins, then the environment variable, then the compiled-in folder. A
// variable set to an empty string counts as unset.
std::string configPath(const std::string& assetDir) {
  std::string dir = assetDir;
  if (dir.empty()) {
    const char* env = std::getenv("MUDHAUL_ASSETS");
    dir = env && *env ? env : MH_ASSET_DIR;
  }
  return dir + "/config/ad_simulation.json";
}

AdSimulationConfig loadSimulationConfig(Engine& engine, const std::string& assetDir) {
  AdSimulationConfig c;
  std::string path = configPath(assetDir);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine.log().error("ad networks: cannot read " + path + "; using the built-in settings");
    return c;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::string error;
  if (!parseAdSimulationConfig(ss.str(), c, error))
    engine.log().error("ad networks: " + path + ": " + error + "; using the built-in settings");
  return c;
}

}  // namespace

AdNetworks::AdNetworks(Engine& engine, const std::string& assetDir) : engine_(engine), queue_(engine.mainQueue()) {
  sim_ = std::make_unique<AdSimulation>(*this, loadSimulationConfig(engine, assetDir));
}

AdNetworks::~AdNetworks() {
  sim_.reset();  // before anything its answers could reach goes
}

FirstAdNetwork& AdNetworks::first() { return sim_->first(); }
SecondAdNetwork& AdNetworks::second() { return sim_->second(); }

void AdNetworks::addListener(AdShowListener* l) {
  // A listener added twice is kept once, so it hears of each show only once.
  if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}

void AdNetworks::removeListener(AdShowListener* l) { std::erase(listeners_, l); }

void AdNetworks::viewerSkip() { sim_->endCurrentShow(Viewer::Skip); }
void AdNetworks::viewerClose() { sim_->endCurrentShow(Viewer::Close); }

void AdNetworks::abandonCurrent() {
  if (!current_.id) return;
  // A copy, because endShow resets current_ before it tells the listeners.
  uint64_t id = current_.id;
  shows_[id].abandoned = true;
  sim_->forgetCurrent();
  endShow(id, true);
}

void AdNetworks::setConsent(AdConsent c) {
  if (c == consent_) return;
  consent_ = c;
  engine_.log().info(std::string("ad consent: ") + adConsentName(c));
  if (c == AdConsent::Unknown) return;
  // A request sent now may be held again only if the answer went back to unknown meanwhile.
  auto held = std::move(held_);
  // The list is emptied before any request runs: a request may call holdUntilConsent and append to
  // held_, which must not disturb the loop.
  held_.clear();
  for (auto& request : held) request();
}

bool AdNetworks::holdUntilConsent(std::function<void()> request) {
  if (consent_ != AdConsent::Unknown) return false;
  held_.push_back(std::move(request));
  return true;
}

void AdNetworks::beginFrame() { sim_->advanceTo(engine_.time().unscaledTime()); }

void AdNetworks::post(uint64_t showId, Answer kind, std::function<void()> fn) {
  // The engine closes its queue before its systems go, so `this` is alive whenever it runs.
  queue_.post([this, showId, kind, fn = std::move(fn)] { deliver(showId, kind, fn); });
}

uint64_t AdNetworks::beginShow(AdShow show) {
  // Ids start at 1, which leaves 0 free to mean no show, both in current_ and in post.
  show.id = ++lastShowId_;
  // A show that starts while another is still on screen replaces it for the game.
  if (current_.id) endShow(current_.id, true);
  current_ = show;
  shows_[show.id];
  auto list = listeners_;
  for (AdShowListener* l : list) l->adShowStarted(current_);
  return show.id;
}

void AdNetworks::endShow(uint64_t id, bool abandoned) {
  // An id that is no longer current changes nothing: if show 2 has replaced show 1, a late close
  // of 1 leaves 2 on screen.
  if (current_.id != id) return;
  AdShow ended = current_;
  // Cleared first, so a listener that asks for current() gets null, and one that begins a new show
  // does not have it wiped afterwards.
  current_ = AdShow{};
  auto list = listeners_;
  for (AdShowListener* l : list) l->adShowEnded(ended, abandoned);
}

void AdNetworks::deliver(uint64_t showId, Answer kind, const std::function<void()>& fn) {
  if (showId) {
    ShowRecord& rec = shows_[showId];
    const std::string name = "ad show " + std::to_string(showId);
    if (rec.abandoned && kind != Answer::Plain) {
      engine_.log().info(name + ": a late answer is dropped (the game gave up waiting for it)");
      return;
    }
    if (kind == Answer::Reward || kind == Answer::ResultPaid || kind == Answer::ResultUnpaid) {
      // Rewards and results share one flag, and an unpaid result sets it too, so a paid answer
      // after a skipped one is dropped and not counted.
      if (rec.rewarded) {
        engine_.log().info(name + ": a repeated reward or result is dropped");
        return;
      }
      rec.rewarded = true;
      if (kind != Answer::ResultUnpaid) {
        // Counted in the same frame as the handler's own writes: one commit holds both.
        PrefStore& store = prefs(engine_);
        int n = store.getInt(kRewardCountKey);
        // At the largest int the count stays put, since adding one would overflow.
        if (n < 2147483647) store.setInt(kRewardCountKey, n + 1);
      }
    }
    if (kind == Answer::Close) {
      if (rec.closed) {
        engine_.log().info(name + ": a repeated close is dropped");
        return;
      }
      rec.closed = true;
    }
  }
  fn();
  // Runs after the handler, which therefore still sees its show as current. A plain Reward does
  // not end the show; its Close does.
  if (kind == Answer::Close || kind == Answer::ResultPaid || kind == Answer::ResultUnpaid) endShow(showId, false);
}

}  // namespace mh
