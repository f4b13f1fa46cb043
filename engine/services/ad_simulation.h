// The simulated ad networks of the desktop and web builds: both networks of ad_networks.h.
// Loads take a per-unit latency and fill at a per-unit rate; a shown video lasts its length
// and ends the way the viewer chooses (watched to the end, skipped once skipping is allowed,
// closed early, or never answered at all).
//
// The simulation runs on the main thread, with no thread of its own (the web build has none
// to give it): at the start of each frame (AdNetworks::beginFrame) it is handed the engine's
// unscaled time and runs every answer due by then, posting each to the engine's queue of
// outside events as a phone SDK's thread would. A frame with nothing in flight costs a
// comparison. A run with the same seed and the same frames gives the same answers in the
// same frames: scenarios and tests are deterministic.
//
// Settings come from assets/config/ad_simulation.json; scenarios and tests change them on
// the fly (fill per unit, fail the next load, never ready, how the next or the current show
// ends, repeated answers as a faulty SDK sends them).
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/services/ad_networks.h"

namespace mh {

enum class Viewer {
  Watch,  // to the end, then the ad closes
  Skip,   // skips as soon as the skip button shows (closes early where there is none)
  Close,  // closes at once
  Never,  // the network never answers: no reward, no result, no close
};
bool parseViewer(const std::string& text, Viewer& out);
const char* viewerName(Viewer v);

struct AdUnitSettings {
  float latency = 0.5f;  // seconds from a load to its answer
  float fill = 1.0f;     // chance that a load fills
  std::string failure = "No fill";
};

struct AdVideoSettings {
  float length = 10.0f;
  float skipAfter = -1.0f;  // below 0: no skip button
};

struct AdSimulationConfig {
  uint64_t seed = 7;
  Viewer viewer = Viewer::Watch;
  float closeDelay = 0.25f;  // from the end of a watched video to its close
  // The first network.
  float firstInitLatency = 0.1f;
  AdUnitSettings defaultUnit;
  std::map<std::string, AdUnitSettings> units;  // by ad unit id
  AdVideoSettings interstitial{5.0f, 3.0f};
  AdVideoSettings rewardedVideo{10.0f, -1.0f};
  // The second network.
  float secondInitLatency = 0.5f;
  std::map<std::string, float> placementFill;  // by placement; absent: 1
  std::map<std::string, AdVideoSettings> placements;
  AdVideoSettings defaultPlacement{10.0f, 5.0f};
  // What a watched rewarded video of the first network pays, as the network reports it.
  std::string rewardType = "coins";
  double rewardAmount = 1;

  const AdUnitSettings& unit(const std::string& id) const;
  const AdVideoSettings& placement(const std::string& name) const;
};

// The settings file:
//   {"seed": 7, "viewer": "watch|skip|close|never", "closeDelay": 0.25,
//    "rewardType": "coins", "rewardAmount": 1,
//    "first": {"initLatency": 0.1, "defaultUnit": {"latency": 0.5, "fill": 1, "failure": "No fill"},
//              "units": {"<ad unit id>": {...as defaultUnit}},
//              "interstitial": {"length": 5, "skipAfter": 3}, "rewardedVideo": {"length": 8, "skipAfter": -1}},
//    "second": {"initLatency": 0.5, "placements": {"<placement>": {"fill": 1, "length": 6, "skipAfter": 3}}}}
// Reads a settings text; absent keys keep their defaults. False and the reason on a key of
// the wrong type or out of range, or malformed JSON (`out` unchanged).
bool parseAdSimulationConfig(const std::string& jsonText, AdSimulationConfig& out, std::string& error);

class AdSimulation {
 public:
  AdSimulation(AdNetworks& owner, AdSimulationConfig config);
  ~AdSimulation();
  AdSimulation(const AdSimulation&) = delete;
  AdSimulation& operator=(const AdSimulation&) = delete;

  FirstAdNetwork& first();
  SecondAdNetwork& second();

  // ---- control ----
  AdSimulationConfig& config() { return config_; }
  void setSeed(uint64_t seed);
  // Fill of one unit id or placement; "*" for every unit and placement.
  void setFill(const std::string& unitOrPlacement, float fill);
  // The next load of either network fails with this message.
  void failNextLoad(const std::string& message);
  void setNeverReady(bool on) { neverReady_ = on; }
  void setViewer(Viewer v) { config_.viewer = v; }
  // How the show on screen ends, from now on; false when nothing is on screen.
  bool endCurrentShow(Viewer how);
  // The game gave up on the show on screen: it ends without another word.
  void forgetCurrent();
  // Every reward, result and close is sent twice, as a faulty SDK does.
  void setRepeatAnswers(bool on) { repeat_ = on; }
  // Appends one line per answer that matters to a ledger ("reward ID", "result ID skipped",
  // ...), flushed as written: what the network says it paid out, for the stress run.
  bool setLedgerFile(const std::string& path, std::string* error = nullptr);

  // ---- the clock ----
  // Runs everything due by `now`, earliest first (first scheduled first among equals),
  // including what those answers schedule that falls due by then.
  void advanceTo(double now);
  double now() const { return now_; }
  // Something is scheduled (a load, an initialisation, a show's ending or close).
  bool inFlight() const { return !jobs_.empty(); }

  // Every request that left the game, in order: what it was and the consent it carried
  // ("load UNIT personalised", "show PLACEMENT non-personalised", "initialise second ...").
  // The engine log has the same as "ad request: load UNIT (personalised)".
  const std::vector<std::string>& requests() const { return requests_; }

  // Counts, for tests and the stress run.
  int rewardsSent() const { return rewardsSent_; }
  int showsStarted() const { return showsStarted_; }

 private:
  class First;
  class Second;
  class FirstAd;
  class Interstitial;
  class Rewarded;
  friend class First;
  friend class Second;
  friend class Interstitial;
  friend class Rewarded;

  struct Job {
    double due;
    uint64_t seq;
    std::function<void()> fn;
  };
  // One show on screen: how it ends is chosen at its start and may change while it plays.
  struct Playing {
    uint64_t id = 0;
    bool firstNetwork = true;
    bool rewarded = false;
    InterstitialAd* interstitial = nullptr;
    std::function<void(ShowResult)> result;
    AdVideoSettings video;
    double startedAt = 0;
    uint64_t generation = 0;  // bumped when the ending changes: older end jobs do nothing
  };

  AdNetworks& owner_;
  AdSimulationConfig config_;
  std::unique_ptr<First> first_;
  std::unique_ptr<Second> second_;

  std::vector<Job> jobs_;
  uint64_t jobSeq_ = 0;
  double now_ = 0;
  double nextDue_ = 0;  // the earliest due time in jobs_ (meaningless when it is empty)
  std::mt19937_64 rng_;
  std::string failNext_;
  bool failNextSet_ = false;
  Playing playing_;
  std::FILE* ledger_ = nullptr;

  bool neverReady_ = false;
  bool repeat_ = false;
  std::vector<std::string> requests_;
  int rewardsSent_ = 0;
  int showsStarted_ = 0;

  // `delay` after the simulation's current time.
  void schedule(double delay, std::function<void()> fn);
  // A draw of the random fill.
  bool drawFill(float fill);
  // The outcome of a load of `unit`; false with the network's message in `failure`.
  bool drawLoad(const std::string& unit, std::string& failure);
  void writeLedger(const std::string& line);
  void logRequest(const std::string& what);
  // Puts a show on screen; its answers follow as they fall due.
  void startShow(Playing p, const std::string& network, const std::string& unit);
  void planEnding(Viewer how);
  void finishShow(uint64_t id, uint64_t generation, ShowResult how);
  // Posts one answer to the engine's queue of outside events (twice when repeating).
  void send(uint64_t showId, AdNetworks::Answer kind, std::function<void()> fn);
};

}  // namespace mh
