// Reliability run of the rewarded videos: many short runs of the game on one save, each
// killed (SIGKILL) at a random moment, each asking for video after video in the garage while
// the simulated networks fill at random, viewers skip, close early or never get an answer, and
// some answers come twice. After every kill the save must hold exactly what the rewards it
// counted grant (coins and the accessory unlocks of a fixed schedule), and the network's
// ledger must agree: every reward it paid is in the save except at most one per kill, the one
// in flight when the process died.
//
//   ads_stress [--videos N] [--seed S] [--dir DIR]
//
// Prints the figures and exits 0 when everything held, 1 at the first difference.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "app/headless_driver.h"
#include "engine/prefs/pref_store.h"
#include "engine/services/ad_simulation.h"
#include "engine/services/services.h"
#include "game/ads/ParvoDemoScript.h"
#include "game/game_options.h"
#include "game/garage/Manager_Main.h"
#include "game/shell/keys.h"

namespace {

constexpr int kTrucks = 4;

// What the n-th counted reward was asked for: mostly coins, now and then one video of a
// truck's winch or chained tyres.
struct Ask {
  const char* tag;
  int truck;
};
Ask schedule(int n) {
  if (n % 7 == 3) return {"winch", (n / 7) % kTrucks};
  if (n % 11 == 5) return {"chaintyre", (n / 11) % kTrucks};
  return {"coins", 0};
}

// ---- the child: one run of the game until it is killed ----

[[noreturn]] void playUntilKilled(const std::string& save, const std::string& ledger, uint64_t seed) {
  std::mt19937_64 rng(seed);
  auto chance = [&rng](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
  mh::AppOptions o = game::hooks();
  o.prefsPath = save;
  o.seed = seed;
  mh::HeadlessDriver d(o);
  mh::AdNetworks& nets = mh::adNetworks(d.engine());
  mh::AdSimulation& sim = nets.simulation();
  mh::AdSimulationConfig c;
  c.seed = seed;
  c.defaultUnit = {0.15f, 0.7f, "No fill"};
  c.interstitial = {0.5f, 0.25f};
  c.rewardedVideo = {0.5f, -1.0f};
  c.defaultPlacement = {0.5f, 0.25f};
  c.closeDelay = 0.05f;
  c.secondInitLatency = 0.2f;
  c.placementFill["rewardedVideo"] = 0.8f;
  sim.config() = c;
  sim.setLedgerFile(ledger);
  mh::GameConfig cfg = mh::services(d.engine()).config();
  cfg.adShowTimeoutSeconds = 1.5f;  // never-answered shows give up quickly
  mh::services(d.engine()).setConfig(cfg);
  // An earlier session answered the consent card; unanswered, no ad would ever load.
  d.prefs().setInt(game::keys::adsPersonalised.text, 1);
  if (!d.launch()) std::_Exit(3);
  for (int f = 0; f < 1200 && d.engine().sceneName() != "Main"; ++f) d.frames(1);
  d.frames(2);
  game::Manager_Main* mm = game::Manager_Main::mm;
  if (!mm) std::_Exit(4);
  for (;;) {
    int n = d.prefs().getInt(mh::AdNetworks::kRewardCountKey);
    Ask ask = schedule(n);
    game::ParvoDemoScript::fromvideo = ask.tag;
    mm->PresentCar_ID = ask.truck;
    double r = std::uniform_real_distribution<double>(0, 1)(rng);
    sim.setViewer(r < 0.6    ? mh::Viewer::Watch
                  : r < 0.75 ? mh::Viewer::Skip
                  : r < 0.92 ? mh::Viewer::Close
                             : mh::Viewer::Never);
    sim.setRepeatAnswers(chance(0.15));
    int before = sim.showsStarted();
    mm->watchavideomethod();
    // Until the show has started and ended (the second network may first need to be ready),
    // or a few seconds when nothing shows at all.
    for (int f = 0; f < 300 && !(sim.showsStarted() > before && !nets.current()); ++f) d.frames(1);
    d.frames(static_cast<int>(rng() % 20));
  }
}

// ---- the parent: the checks ----

struct Ledger {
  int shows = 0, paid = 0, repeats = 0, never = 0, abandoned = 0;
};

Ledger readLedger(const std::string& path) {
  Ledger l;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string word, id, what;
    w >> word >> id >> what;
    if (word == "open") ++l.shows;
    if (word == "reward" || (word == "result" && what == "finished")) ++l.paid;
    if (word == "repeat") ++l.repeats;
    if (word == "never") ++l.never;
    if (word == "abandoned") ++l.abandoned;
  }
  return l;
}

// The save against the schedule replayed for its counted rewards; false and why on any
// difference.
bool checkSave(const std::string& save, int& counted, std::string& why) {
  mh::PrefStore store(save);
  counted = store.getInt(mh::AdNetworks::kRewardCountKey);
  long long coins = 0;
  int winch[kTrucks], winchOwned[kTrucks] = {}, tyre[kTrucks], tyreOwned[kTrucks] = {};
  for (int t = 0; t < kTrucks; ++t) winch[t] = tyre[t] = 2;  // the garage's first-visit counters
  for (int n = 0; n < counted; ++n) {
    Ask a = schedule(n);
    auto step = [](int& counter, int& owned) {
      if (counter > 1)
        --counter;
      else
        owned = 1;
    };
    if (std::string(a.tag) == "coins") coins += 500;
    if (std::string(a.tag) == "winch") step(winch[a.truck], winchOwned[a.truck]);
    if (std::string(a.tag) == "chaintyre") step(tyre[a.truck], tyreOwned[a.truck]);
  }
  auto differs = [&why](const std::string& key, long long got, long long want) {
    if (got == want) return false;
    why = key + " is " + std::to_string(got) + ", the rewards counted grant " + std::to_string(want);
    return true;
  };
  if (differs("TotalCoinsGame", store.getInt("TotalCoinsGame"), coins)) return false;
  if (counted == 0) return true;
  for (int t = 0; t < kTrucks; ++t) {
    std::string k = std::to_string(t);
    if (differs("WatchaWinchvideo" + k, store.getInt("WatchaWinchvideo" + k), winch[t]) ||
        differs("CarWinch" + k, store.getInt("CarWinch" + k), winchOwned[t]) ||
        differs("WatchaTyrevideo" + k, store.getInt("WatchaTyrevideo" + k), tyre[t]) ||
        differs("CarChainedTyre" + k, store.getInt("CarChainedTyre" + k), tyreOwned[t]))
      return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int videos = 1000;
  uint64_t seed = 1;
  std::string dir;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--videos")
      videos = std::atoi(argv[i + 1]);
    else if (a == "--seed")
      seed = std::strtoull(argv[i + 1], nullptr, 10);
    else if (a == "--dir")
      dir = argv[i + 1];
  }
  bool ownDir = dir.empty();
  if (ownDir) {
    char tmpl[] = "/tmp/mudhaul-ads-stress-XXXXXX";
    if (!mkdtemp(tmpl)) return 2;
    dir = tmpl;
  }
  const std::string save = dir + "/save.db", ledger = dir + "/ledger.txt";
  std::mt19937_64 rng(seed);
  auto started = std::chrono::steady_clock::now();
  int kills = 0, maxLostAtOnce = 0;
  int lastCounted = 0, lastPaid = 0;
  uint64_t window = 60000;  // microseconds
  Ledger l;
  for (int run = 0; l.shows < videos; ++run) {
    std::fflush(stdout);
    int shownBefore = l.shows;
    pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) playUntilKilled(save, ledger, seed * 1000 + static_cast<uint64_t>(run));
    // Kill it at a random moment, from its start-up to some dozens of videos in. A slow build
    // (the sanitizers) may not reach the garage in the window: then the window grows.
    usleep(static_cast<useconds_t>(5000 + rng() % window));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
      std::printf("run %d ended by itself (status %d) instead of being killed\n", run, status);
      return 1;
    }
    ++kills;
    int counted = 0;
    std::string why;
    if (!checkSave(save, counted, why)) {
      std::printf("after kill %d: %s\n", kills, why.c_str());
      return 1;
    }
    l = readLedger(ledger);
    int lostNow = (l.paid - lastPaid) - (counted - lastCounted);
    if (counted < lastCounted || lostNow < 0 || lostNow > 1) {
      std::printf("after kill %d: the network paid %d rewards in the run, the save counted %d of them\n", kills,
                  l.paid - lastPaid, counted - lastCounted);
      return 1;
    }
    maxLostAtOnce = std::max(maxLostAtOnce, lostNow);
    if (l.shows == shownBefore && window < 20000000) window *= 2;
    lastCounted = counted;
    lastPaid = l.paid;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf(
      "ads stress: %d videos shown in %d killed runs (%.1f s); network paid %d rewards, the save holds %d "
      "(%d lost to kills in flight, at most %d per kill); %d answers sent twice, %d shows never answered "
      "(%d given up by the game); coins and unlocks match the counted rewards after every kill\n",
      l.shows, kills, seconds, l.paid, lastCounted, l.paid - lastCounted, maxLostAtOnce, l.repeats, l.never,
      l.abandoned);
  if (ownDir) std::filesystem::remove_all(dir);
  return 0;
}
