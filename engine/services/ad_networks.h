// The two advertising networks as the game sees them, and the engine's side of them.
//
// The first network serves interstitials (one object per ad unit) and one shared rewarded
// video; it answers loads and shows through events that handlers attach to. The second
// network serves videos by placement name and answers each show through a result callback.
// Phone SDKs answer from a thread of their own; AdNetworks brings every answer onto the main
// thread (the engine's queue of outside events, drained early in the frame, see
// docs/frame_order.md), so handlers may change the store and the scene like any component.
// The simulated networks post through the same queue without a thread of their own. Operations of both networks are
// called on the main thread and may throw AdNetworkError (not initialised, an unknown unit); callers decide what a
// failure means.
//
// A show is on screen from the call to show() until the network closes it. AdNetworks keeps
// what is on screen, so the game can draw the ad and pause itself, and it stands between a
// faulty network and the game: each show delivers at most one reward (or one result) and one
// close, a show the game gave up on (timed out) delivers nothing more, and every delivered
// reward is counted in the save in the same frame as whatever its handler writes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace mh {

class AdSimulation;

struct AdNetworkError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// ---- the first network ----

// What a load asks for. The game sets nothing on it.
struct AdRequest {
  std::vector<std::string> keywords;
  std::vector<std::string> testDevices;
  std::map<std::string, std::string> extras;
};

struct AdEventArgs {};
struct AdFailedToLoadEventArgs {
  std::string Message;
};
struct Reward {
  std::string Type;
  double Amount = 0;
};

// Handlers attached to one event of one ad object. Attaching happens on the main thread, and
// handlers are only ever called there.
template <class Args>
class AdEvent {
 public:
  using Handler = std::function<void(const void* sender, const Args& args)>;
  void attach(Handler h) { handlers_.push_back(std::move(h)); }
  // Main thread only (AdNetworks' delivery).
  void call(const void* sender, const Args& args) const {
    // A copy: a handler may attach another one.
    auto list = handlers_;
    for (const auto& h : list) h(sender, args);
  }

 private:
  std::vector<Handler> handlers_;
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  // Asynchronous: onLoaded or onFailedToLoad follows.
  virtual void loadAd(const AdRequest& request) = 0;
  virtual bool isLoaded() const = 0;
  // Full screen; onOpening follows, onClosed when it goes.
  virtual void show() = 0;

  AdEvent<AdEventArgs> onLoaded;
  AdEvent<AdFailedToLoadEventArgs> onFailedToLoad;
  AdEvent<AdEventArgs> onOpening;
  AdEvent<AdEventArgs> onClosed;
  AdEvent<AdEventArgs> onLeavingApplication;
};

class RewardBasedVideoAd {
 public:
  virtual ~RewardBasedVideoAd() = default;
  virtual void loadAd(const AdRequest& request, const std::string& unitId) = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;

  AdEvent<AdEventArgs> onLoaded;
  AdEvent<AdFailedToLoadEventArgs> onFailedToLoad;
  AdEvent<AdEventArgs> onOpening;
  AdEvent<AdEventArgs> onStarted;
  AdEvent<Reward> onRewarded;
  AdEvent<AdEventArgs> onClosed;
  AdEvent<AdEventArgs> onLeavingApplication;
};

class FirstAdNetwork {
 public:
  virtual ~FirstAdNetwork() = default;
  virtual void initialize(const std::string& appId) = 0;
  // The one rewarded-video object of the run: the same object every time.
  virtual RewardBasedVideoAd& rewardBasedVideo() = 0;
  // A new interstitial bound to the unit; the network owns it for the rest of the run.
  virtual InterstitialAd& createInterstitial(const std::string& unitId) = 0;
  AdRequest newRequest() const { return {}; }
};

// ---- the second network ----

enum class ShowResult { Failed, Skipped, Finished };
const char* showResultName(ShowResult r);

struct ShowOptions {
  std::function<void(ShowResult)> resultCallback;
};

class SecondAdNetwork {
 public:
  virtual ~SecondAdNetwork() = default;
  // May be called again at any time; a repeat does no harm.
  virtual void initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool isInitialized() const = 0;
  virtual bool isReady() const = 0;
  // The callback is called once, on the main thread, with the video's result.
  virtual void show(const std::string& placement, const ShowOptions& options) = 0;
};

// ---- the player's consent ----

// Whether the player lets the ads be chosen from what the networks know of them. While it is
// unknown (the player has not answered yet) no request leaves the game: the networks hold every
// load and initialisation and send them, in order, once it is known.
enum class AdConsent { Unknown, Personalised, NonPersonalised };
const char* adConsentName(AdConsent c);  // "unknown", "personalised", "non-personalised"

// ---- what is on screen ----

struct AdShow {
  uint64_t id = 0;
  std::string network;  // "first" or "second"
  std::string unit;     // the ad unit id or the placement
  bool rewarded = false;
  float length = 0;      // seconds of video
  float skipAfter = -1;  // seconds before the skip button appears; below 0: no skip
  double startedAt = 0;  // unscaled engine time
};

// Told on the main thread when a show goes on screen and when it has gone.
class AdShowListener {
 public:
  virtual void adShowStarted(const AdShow& show) = 0;
  virtual void adShowEnded(const AdShow& show, bool abandoned) = 0;

 protected:
  ~AdShowListener() = default;
};

// The networks as a part of the engine. The shipped networks are simulated (AdSimulation,
// configured by <assetDir>/config/ad_simulation.json).
class AdNetworks : public EngineSystem {
 public:
  // Where the count of delivered rewards lives in the save (beside the game's keys).
  static constexpr const char* kRewardCountKey = "mudhaul.ads.rewards";

  AdNetworks(Engine& engine, const std::string& assetDir);
  explicit AdNetworks(Engine& engine) : AdNetworks(engine, std::string()) {}
  ~AdNetworks() override;

  FirstAdNetwork& first();
  SecondAdNetwork& second();
  AdSimulation& simulation() { return *sim_; }

  // The show on screen, or null.
  const AdShow* current() const { return current_.id ? &current_ : nullptr; }
  void addListener(AdShowListener* l);
  void removeListener(AdShowListener* l);
  // The viewer's buttons on the overlay.
  void viewerSkip();
  void viewerClose();
  // The game gives up on the show on screen (its network never answered): it is over for
  // the game, and whatever that network still says about it is dropped.
  void abandonCurrent();

  // The player's answer. Known from the start (personalised) unless the game says otherwise:
  // a host without a consent question asks nothing of the player. Setting a known answer sends
  // the requests held meanwhile, at once and in the order they were made.
  AdConsent consent() const { return consent_; }
  void setConsent(AdConsent c);
  // For the networks: holds `request` while the consent is unknown (true), else leaves it to
  // the caller to send now (false).
  bool holdUntilConsent(std::function<void()> request);
  std::size_t heldRequests() const { return held_.size(); }

  // Hands the frame's time to the networks, which post what is due by then; the answers run
  // when the engine drains its queue of outside events, right after.
  void beginFrame() override;

  // ---- for the networks' implementations ----
  // From any thread: runs `deliver` on the main thread at the engine's next drain of outside
  // events. `kind` says what
  // the answer is to the show `showId` (0: not about a show).
  // Reward: the first network's earned reward. ResultPaid / ResultUnpaid: the second
  // network's result (finished / skipped or failed), which also ends its show. Close: the
  // first network's ad closed.
  enum class Answer { Plain, Reward, ResultPaid, ResultUnpaid, Close };
  void post(uint64_t showId, Answer kind, std::function<void()> deliver);
  // Main thread: a network put a show on screen.
  uint64_t beginShow(AdShow show);
  Engine& engine() { return engine_; }

 private:
  Engine& engine_;
  std::unique_ptr<AdSimulation> sim_;
  AdShow current_;
  std::vector<AdShowListener*> listeners_;
  struct ShowRecord {
    bool rewarded = false;  // a reward or a result was delivered
    bool closed = false;
    bool abandoned = false;
  };
  std::map<uint64_t, ShowRecord> shows_;
  uint64_t lastShowId_ = 0;

  MainQueue queue_;
  AdConsent consent_ = AdConsent::Personalised;
  std::vector<std::function<void()>> held_;

  void deliver(uint64_t showId, Answer kind, const std::function<void()>& fn);
  void endShow(uint64_t id, bool abandoned);
};

inline AdNetworks& adNetworks(Engine& engine) { return engine.system<AdNetworks>(); }

}  // namespace mh
