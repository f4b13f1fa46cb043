/*
 * Simulates two ad networks on a single thread, with every delay kept as a job on the simulation's
 * own clock. The game calls the network objects, these put their work in the job list through
 * schedule, and advanceTo later runs what is due and passes the answers to the owner's queue
 * through send. Both networks share one show on screen (playing_, where id 0 means none), one
 * random generator and one forced failure. A show goes from startShow through planEnding to
 * finishShow, and the ending can be planned again in between. Settings come from a JSON text that
 * is applied as a whole or not at all.
 */
#include "engine/services/ad_simulation.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace mh {

bool parseViewer(const std::string& text, Viewer& out) {
  // The match is exact and case-sensitive, and `out` is left alone when nothing matches. "finish"
  // is a second spelling of "watch", so viewerName turns it back into "watch".
  static const std::pair<const char*, Viewer> names[] = {{"watch", Viewer::Watch},
                                                         {"finish", Viewer::Watch},
                                                         {"skip", Viewer::Skip},
                                                         {"close", Viewer::Close},
                                                         {"never", Viewer::Never}};
  for (const auto& [n, v] : names)
    if (text == n) {
      out = v;
      return true;
    }
  return false;
}

const char* viewerName(Viewer v) {
  switch (v) {
    case Viewer::Watch:
      return "watch";
    case Viewer::Skip:
      return "skip";
    case Viewer::Close:
      return "close";
    case Viewer::Never:
      return "never";
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return "?";
}

// The fallback is the whole default entry, not field by field. The result refers into this config,
// so it must not be kept past a change that removes the entry or replaces the config.
const AdUnitSettings& AdSimulationConfig::unit(const std::string& id) const {
  auto it = units.find(id);
  return it == units.end() ? defaultUnit : it->second;
}

const AdVideoSettings& AdSimulationConfig::placement(const std::string& name) const {
  auto it = placements.find(name);
  return it == placements.end() ? defaultPlacement : it->second;
}

// ---- settings file ----

namespace {

using nlohmann::json;

// Keeps the first error and turns the later reads into no-ops, so a caller can chain many reads
// and look at `error` once at the end.
struct Reader {
  std::string error;
  bool number(const json& j, const char* key, float& out, float lo, float hi, const std::string& where) {
    // An absent key counts as success and leaves `out` as it was: true means "no error so far",
    // not "a value was read".
    if (!error.empty() || !j.contains(key)) return error.empty();
    const json& v = j.at(key);
    if (!v.is_number()) return fail(where + key + ": not a number");
    double d = v.get<double>();
    // Written as a negated range test so that a NaN, which compares false with everything, is
    // refused too.
    if (!(d >= lo && d <= hi))
      return fail(where + key + ": " + std::to_string(d) + " is outside " + std::to_string(lo) + ".." +
                  std::to_string(hi));
    out = static_cast<float>(d);
    return true;
  }
  bool text(const json& j, const char* key, std::string& out, const std::string& where) {
    if (!error.empty() || !j.contains(key)) return error.empty();
    if (!j.at(key).is_string()) return fail(where + key + ": not a text");
    out = j.at(key).get<std::string>();
    return true;
  }
  // Unlike number and text, an absent key gives false here, without an error, so the caller simply
  // skips that section.
  bool object(const json& j, const char* key, const std::string& where) {
    if (!error.empty() || !j.contains(key)) return false;
    if (!j.at(key).is_object()) return fail(where + key + ": not an object");
    return true;
  }
  bool fail(const std::string& why) {
    if (error.empty()) error = why;
    return false;
  }
  void unit(const json& j, AdUnitSettings& u, const std::string& where) {
    number(j, "latency", u.latency, 0, 3600, where);
    number(j, "fill", u.fill, 0, 1, where);
    text(j, "failure", u.failure, where);
  }
  void video(const json& j, AdVideoSettings& v, const std::string& where) {
    // A length of 0 is refused, the least being 0.1 s, while skipAfter goes down to -1 because a
    // negative value stands for no skip button.
    number(j, "length", v.length, 0.1f, 3600, where);
    number(j, "skipAfter", v.skipAfter, -1, 3600, where);
  }
  // Each entry of the object j[key] (a unit, a placement), with where it stands for errors;
  // the first entry that is not an object fails the read.
  template <class Fn>
  void entries(const json& j, const char* key, const std::string& where, Fn&& fn) {
    if (!object(j, key, where)) return;
    for (const auto& [name, e] : j.at(key).items()) {
      // Builds the path shown in errors: where "first.", key "units" and name "a" give
      // "first.units.a", and a bad fill inside it is then reported as "first.units.a.fill: ...".
      std::string at = where + key + "." + name;
      if (!e.is_object()) {
        fail(at + ": not an object");
        return;
      }
      fn(name, e, at + ".");
    }
  }
};

}  // namespace

bool parseAdSimulationConfig(const std::string& jsonText, AdSimulationConfig& out, std::string& error) {
  // With the last argument false a syntax error gives a discarded value instead of an exception,
  // which the next test catches.
  json doc = json::parse(jsonText, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "not a JSON object";
    return false;
  }
  // Works on a copy so that a failure half way leaves `out` untouched. The copy starts from what
  // `out` holds now, so absent keys keep those values.
  AdSimulationConfig c = out;
  Reader r;
  if (doc.contains("seed")) {
    // Only a non-negative integer literal passes: -1 and 7.5 are both refused. The comma
    // expression sets the error and returns false.
    if (!doc["seed"].is_number_unsigned()) return (error = "seed: not a whole number >= 0", false);
    c.seed = doc["seed"].get<uint64_t>();
  }
  std::string viewer;
  // `viewer` stays empty when the key is absent although text returns true, hence the test for
  // empty before parsing. An empty text in the file is therefore ignored as well.
  if (r.text(doc, "viewer", viewer, "") && !viewer.empty() && !parseViewer(viewer, c.viewer))
    r.fail("viewer: \"" + viewer + "\" is not watch, skip, close or never");
  r.number(doc, "closeDelay", c.closeDelay, 0, 60, "");
  r.text(doc, "rewardType", c.rewardType, "");
  if (doc.contains("rewardAmount")) {
    if (!doc["rewardAmount"].is_number())
      r.fail("rewardAmount: not a number");
    else
      c.rewardAmount = doc["rewardAmount"].get<double>();
  }
  if (r.object(doc, "first", "")) {
    const json& f = doc["first"];
    r.number(f, "initLatency", c.firstInitLatency, 0, 3600, "first.");
    // Must be read before "units", whose entries start from it.
    if (r.object(f, "defaultUnit", "first.")) r.unit(f["defaultUnit"], c.defaultUnit, "first.defaultUnit.");
    r.entries(f, "units", "first.", [&](const std::string& id, const json& u, const std::string& at) {
      // A unit inherits what it does not name: with a default fill of 0.4, an entry {"latency": 2}
      // gets latency 2 and fill 0.4. It replaces an earlier entry of the same id rather than
      // merging with it.
      AdUnitSettings s = c.defaultUnit;
      r.unit(u, s, at);
      c.units[id] = s;
    });
    if (r.object(f, "interstitial", "first.")) r.video(f["interstitial"], c.interstitial, "first.interstitial.");
    if (r.object(f, "rewardedVideo", "first.")) r.video(f["rewardedVideo"], c.rewardedVideo, "first.rewardedVideo.");
  }
  if (r.object(doc, "second", "")) {
    const json& s = doc["second"];
    r.number(s, "initLatency", c.secondInitLatency, 0, 3600, "second.");
    r.entries(s, "placements", "second.", [&](const std::string& name, const json& p, const std::string& at) {
      // Same inheritance as for units, from defaultPlacement: with length 10 and skipAfter 5
      // there, {"length": 6} gives 6 and 5. The fill is kept in its own map and is 1 when the
      // entry names none.
      AdVideoSettings v = c.defaultPlacement;
      r.video(p, v, at);
      float fill = 1;
      r.number(p, "fill", fill, 0, 1, at);
      c.placements[name] = v;
      c.placementFill[name] = fill;
    });
  }
  if (!r.error.empty()) {
    error = r.error;
    return false;
  }
  out = std::move(c);
  return true;
}

// ---- the ad objects ----

// What the first network's ads do alike, whichever kind: one load in flight at a time, answered
// after the unit's latency with the fill drawn for that unit through the ad's own onLoaded or
// onFailedToLoad, and a show of what loaded (none without: the SDK ignores the call).
class AdSimulation::FirstAd {
 public:
  explicit FirstAd(AdSimulation& sim) : sim_(sim) {}

  // A template so that the one implementation can call the callbacks of either kind of ad. The
  // jobs keep a reference to `ad`, which must outlive them; the ads live as long as the network
  // object that owns them.
  template <class Ad>
  void load(Ad& ad, const std::string& unit) {
    if (loading_ || held_) return;  // one answer per load in flight, as the SDKs do
    if (sim_.owner_.holdUntilConsent([this, &ad, unit] {
          // Cleared before calling load again, or the guard at its top would drop the very load
          // that was waiting.
          held_ = false;
          load(ad, unit);
        })) {
      held_ = true;
      return;
    }
    loading_ = true;
    unit_ = unit;
    sim_.logRequest("load " + unit);
    float latency = sim_.config_.unit(unit).latency;
    sim_.schedule(latency, [this, &ad, unit] {
      std::string failure;
      // The outcome is drawn when the answer falls due, not at the request, so a fill or forced
      // failure set during the latency still counts for this load.
      bool filled = sim_.drawLoad(unit, failure);
      // A failed load also clears an ad loaded earlier. Both flags are settled before the answer
      // is posted, so a callback that loads again passes the guard.
      loaded_ = filled;
      loading_ = false;
      if (filled)
        sim_.send(0, AdNetworks::Answer::Plain, [&ad] { ad.onLoaded.call(&ad, {}); });
      else
        sim_.send(0, AdNetworks::Answer::Plain, [&ad, failure] { ad.onFailedToLoad.call(&ad, {failure}); });
    });
  }
  bool loaded() const { return loaded_; }
  void show(Playing p) {
    // Nothing is shown while the player has not answered (an answer taken back by an erased save).
    if (!loaded_ || sim_.owner_.consent() == AdConsent::Unknown) return;
    sim_.logRequest("show " + unit_);
    // One load serves one show: the next show needs another load.
    loaded_ = false;
    p.firstNetwork = true;
    sim_.startShow(std::move(p), "first", unit_);
  }

 private:
  AdSimulation& sim_;
  std::string unit_;  // of the last load
  bool loaded_ = false;
  bool loading_ = false;
  bool held_ = false;  // a load waits for the player's answer
};

class AdSimulation::Interstitial : public InterstitialAd {
 public:
  Interstitial(AdSimulation& sim, std::string unit) : sim_(sim), unit_(std::move(unit)), ad_(sim) {}
  void loadAd(const AdRequest&) override { ad_.load(*this, unit_); }
  bool isLoaded() const override { return ad_.loaded(); }
  void show() override {
    Playing p;
    // This pointer is what tells an interstitial from a rewarded video in startShow and
    // finishShow; Rewarded leaves it null.
    p.interstitial = this;
    // Copied into the show, so a later change of the settings does not alter one already playing.
    p.video = sim_.config_.interstitial;
    ad_.show(std::move(p));
  }

 private:
  AdSimulation& sim_;
  std::string unit_;
  FirstAd ad_;
};

class AdSimulation::Rewarded : public RewardBasedVideoAd {
 public:
  explicit Rewarded(AdSimulation& sim) : sim_(sim), ad_(sim) {}
  void loadAd(const AdRequest&, const std::string& unitId) override {
    if (unitId.empty()) throw AdNetworkError("rewarded video: no ad unit id");
    ad_.load(*this, unitId);
  }
  bool isLoaded() const override { return ad_.loaded(); }
  void show() override {
    Playing p;
    p.rewarded = true;
    p.video = sim_.config_.rewardedVideo;
    ad_.show(std::move(p));
  }

 private:
  AdSimulation& sim_;
  FirstAd ad_;
};

class AdSimulation::First : public FirstAdNetwork {
 public:
  explicit First(AdSimulation& sim) : sim_(sim), rewarded_(sim) {}
  void initialize(const std::string& appId) override {
    if (appId.empty()) throw AdNetworkError("first network: no app id");
    initialized_ = true;
  }
  RewardBasedVideoAd& rewardBasedVideo() override { return rewarded_; }
  InterstitialAd& createInterstitial(const std::string& unitId) override {
    if (!initialized_) throw AdNetworkError("first network: not initialised");
    if (unitId.empty()) throw AdNetworkError("first network: no ad unit id");
    // Held by pointer because the returned reference must stay valid when the vector grows.
    // Nothing is removed from it, so an interstitial lives as long as the network.
    interstitials_.push_back(std::make_unique<Interstitial>(sim_, unitId));
    return *interstitials_.back();
  }

 private:
  AdSimulation& sim_;
  Rewarded rewarded_;
  std::vector<std::unique_ptr<Interstitial>> interstitials_;
  bool initialized_ = false;
};

class AdSimulation::Second : public SecondAdNetwork {
 public:
  explicit Second(AdSimulation& sim) : sim_(sim) {}
  void initialize(const std::string& gameId, bool testMode) override {
    if (gameId.empty()) throw AdNetworkError("second network: no game id");
    // Repeated calls do nothing while the first is held, running or done, so there is one request
    // at most.
    if (initialized_ || initializing_ || held_) return;
    if (sim_.owner_.holdUntilConsent([this, gameId, testMode] {
          held_ = false;
          initialize(gameId, testMode);
        })) {
      held_ = true;
      return;
    }
    initializing_ = true;
    sim_.logRequest("initialise second");
    // Until this job runs isInitialized is false and show throws, so a caller has to wait for it.
    sim_.schedule(sim_.config_.secondInitLatency, [this] {
      initialized_ = true;
      initializing_ = false;
    });
  }
  bool isInitialized() const override { return initialized_; }
  // A show of either network on screen makes this one not ready, since playing_ is shared.
  bool isReady() const override { return initialized_ && !sim_.neverReady_ && sim_.playing_.id == 0; }
  void show(const std::string& placement, const ShowOptions& options) override {
    if (!initialized_) throw AdNetworkError("second network: not initialised");
    auto cb = options.resultCallback;
    auto failed = [cb] {
      if (cb) cb(ShowResult::Failed);
    };
    // No request while the player has not answered (an answer taken back by an erased save).
    if (sim_.owner_.consent() == AdConsent::Unknown) {
      // Even an immediate failure goes through the job list and the queue, so the callback does
      // not run inside the caller's own call to show. The id is 0 because no show was begun.
      sim_.schedule(0, [this, failed] { sim_.send(0, AdNetworks::Answer::Plain, failed); });
      return;
    }
    sim_.logRequest("show " + placement);
    // A failure set for the next show is taken first, then readiness, then the fill drawn.
    std::string failure;
    if (sim_.failNextSet_) {
      // One use only: the flag is shared with the first network's loads, and whichever comes first
      // takes it.
      sim_.failNextSet_ = false;
      failure = sim_.failNext_;
    }
    auto it = sim_.config_.placementFill.find(placement);
    float fill = it != sim_.config_.placementFill.end() ? it->second : 1;
    if (failure.empty() && !isReady()) failure = "not ready";
    // Last on purpose: a show that has already failed takes no random number, so it does not shift
    // the draws that follow.
    if (failure.empty() && !sim_.drawFill(fill)) failure = "no fill for " + placement;
    if (!failure.empty()) {
      sim_.writeLedger("result - failed " + placement);
      sim_.schedule(0, [this, failed] { sim_.send(0, AdNetworks::Answer::Plain, failed); });
      return;
    }
    Playing p;
    p.firstNetwork = false;
    // The plain "video" placement is an advertisement like an interstitial: it grants nothing.
    p.rewarded = placement == "rewardedVideo";
    p.result = cb;
    p.video = sim_.config_.placement(placement);
    sim_.startShow(std::move(p), "second", placement);
  }

 private:
  AdSimulation& sim_;
  bool initialized_ = false;
  bool initializing_ = false;
  bool held_ = false;  // the initialisation waits for the player's answer
};

// ---- the simulation ----

AdSimulation::AdSimulation(AdNetworks& owner, AdSimulationConfig config)
    : owner_(owner), config_(std::move(config)), rng_(config_.seed) {
  // Both networks keep a reference to this object, which holds because the class cannot be copied.
  first_ = std::make_unique<First>(*this);
  second_ = std::make_unique<Second>(*this);
}

AdSimulation::~AdSimulation() {
  if (ledger_) std::fclose(ledger_);
}

FirstAdNetwork& AdSimulation::first() { return *first_; }
SecondAdNetwork& AdSimulation::second() { return *second_; }

void AdSimulation::setSeed(uint64_t seed) {
  config_.seed = seed;
  // Restarts the random sequence from its beginning. Writing the seed through config() alone would
  // not reach the generator.
  rng_.seed(seed);
}

void AdSimulation::setFill(const std::string& unitOrPlacement, float fill) {
  fill = std::clamp(fill, 0.0f, 1.0f);
  if (unitOrPlacement == "*") {
    config_.defaultUnit.fill = fill;
    for (auto& [id, u] : config_.units) u.fill = fill;
    for (auto& [name, f] : config_.placementFill) f = fill;
    // A placement listed without a fill of its own counts as 1, so it needs an entry here for the
    // new fill to apply.
    for (const auto& [name, v] : config_.placements) config_.placementFill[name] = fill;
    return;
  }
  // Placements are looked up first, so a name known as both is taken as a placement. A name known
  // as neither becomes a new unit with the default latency and failure text.
  if (config_.placements.count(unitOrPlacement) || config_.placementFill.count(unitOrPlacement)) {
    config_.placementFill[unitOrPlacement] = fill;
    return;
  }
  auto it = config_.units.find(unitOrPlacement);
  if (it == config_.units.end()) it = config_.units.emplace(unitOrPlacement, config_.defaultUnit).first;
  it->second.fill = fill;
}

void AdSimulation::failNextLoad(const std::string& message) {
  failNext_ = message;
  failNextSet_ = true;
}

bool AdSimulation::setLedgerFile(const std::string& path, std::string* error) {
  // The new file is opened before the old one is closed, so a failure leaves the current ledger in
  // use. Append mode keeps what the file already holds.
  std::FILE* f = std::fopen(path.c_str(), "a");
  if (!f) {
    if (error) *error = "cannot open " + path;
    return false;
  }
  if (ledger_) std::fclose(ledger_);
  ledger_ = f;
  return true;
}

void AdSimulation::writeLedger(const std::string& line) {
  if (!ledger_) return;
  std::fputs((line + "\n").c_str(), ledger_);
  // Flushed line by line so that what was written survives if the process ends abruptly.
  std::fflush(ledger_);
}

void AdSimulation::logRequest(const std::string& what) {
  const std::string consent = adConsentName(owner_.consent());
  // At 1000 entries the oldest 500 go, so after the push below 501 remain. An index into
  // requests() is therefore not stable over a long run.
  if (requests_.size() >= 1000) requests_.erase(requests_.begin(), requests_.begin() + 500);  // a long run's
  requests_.push_back(what + " " + consent);
  writeLedger("request " + what + " " + consent);
  owner_.engine().log().info("ad request: " + what + " (" + consent + ")");
}

bool AdSimulation::drawLoad(const std::string& unit, std::string& failure) {
  // A forced failure comes before the fill and uses no random number; it lasts for one load.
  if (failNextSet_) {
    failNextSet_ = false;
    failure = failNext_.empty() ? std::string("Internal error") : failNext_;
    return false;
  }
  const AdUnitSettings& u = config_.unit(unit);
  if (drawFill(u.fill)) return true;
  failure = u.failure;
  return false;
}

bool AdSimulation::drawFill(float fill) {
  // Certain outcomes return without drawing, so units with a fill of 1 or 0 do not disturb the
  // sequence the others see. Otherwise the draw lies in [0, 1), and a fill of 0.3 succeeds for
  // values below 0.3.
  if (fill >= 1) return true;
  if (fill <= 0) return false;
  std::uniform_real_distribution<double> d(0.0, 1.0);
  return d(rng_) < fill;
}

void AdSimulation::schedule(double delay, std::function<void()> fn) {
  // A negative delay counts as 0; planEnding relies on this when the moment it aims at has already
  // passed.
  double due = now_ + std::max(0.0, delay);
  // nextDue_ caches the earliest due time, so a frame with nothing due needs no search of the
  // list.
  if (jobs_.empty() || due < nextDue_) nextDue_ = due;
  jobs_.push_back({due, ++jobSeq_, std::move(fn)});
}

void AdSimulation::advanceTo(double now) {
  // Time does not go back. Delays asked for by a job count from here, not from the job's own due
  // time: a video due to end at 10.0 but run in the frame at 10.1 closes at 10.35 with a
  // closeDelay of 0.25.
  if (now > now_) now_ = now;
  // A job scheduled while these run that is due by now runs in this call too; one scheduled
  // between frames (a load the game asks for) waits for the next frame, as every answer does.
  while (!jobs_.empty() && nextDue_ <= now_ + 1e-9) {
    // Jobs due at the same time run in the order they were scheduled; startShow depends on it.
    auto earliest = [](const Job& a, const Job& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; };
    auto it = std::min_element(jobs_.begin(), jobs_.end(), earliest);
    // The function is moved out and its job erased before it runs, because it may call schedule,
    // which can reallocate jobs_ and leave `it` dangling. nextDue_ is brought up to date first for
    // the same reason: schedule compares against it.
    std::function<void()> fn = std::move(it->fn);
    jobs_.erase(it);
    nextDue_ = jobs_.empty() ? 0 : std::min_element(jobs_.begin(), jobs_.end(), earliest)->due;
    fn();
  }
}

void AdSimulation::send(uint64_t showId, AdNetworks::Answer kind, std::function<void()> fn) {
  // Plain answers, such as loaded, failed or opening, are posted once even when repeating.
  bool twice = repeat_ && kind != AdNetworks::Answer::Plain;
  if (twice) {
    writeLedger("repeat " + std::to_string(showId));
    // Passes a copy; the second post below may then move the original.
    owner_.post(showId, kind, fn);
  }
  owner_.post(showId, kind, std::move(fn));
}

void AdSimulation::startShow(Playing p, const std::string& network, const std::string& unit) {
  AdShow show;
  show.network = network;
  show.unit = unit;
  show.rewarded = p.rewarded;
  show.length = p.video.length;
  show.skipAfter = p.video.skipAfter;
  show.startedAt = now();
  // The owner hands out the id that ties the later answers to this show. It must not be 0, which
  // playing_ uses for "nothing on screen".
  uint64_t id = owner_.beginShow(show);
  ++showsStarted_;
  p.id = id;
  p.startedAt = show.startedAt;
  // Read before `p` is moved into playing_ below.
  InterstitialAd* inter = p.interstitial;
  bool firstNet = p.firstNetwork;
  playing_ = std::move(p);
  writeLedger("open " + std::to_string(id) + " " + network + " " + unit);
  if (firstNet) {
    RewardBasedVideoAd* rv = inter ? nullptr : &first_->rewardBasedVideo();
    // Scheduled before planEnding, so that with a viewer who closes at once, both jobs being due
    // now, the opening is still sent ahead of the close.
    schedule(0, [this, id, inter, rv] {
      if (inter)
        send(id, AdNetworks::Answer::Plain, [inter] { inter->onOpening.call(inter, {}); });
      else
        send(id, AdNetworks::Answer::Plain, [rv] {
          rv->onOpening.call(rv, {});
          rv->onStarted.call(rv, {});
        });
    });
  }
  planEnding(config_.viewer);
}

bool AdSimulation::endCurrentShow(Viewer how) {
  if (playing_.id == 0) return false;
  planEnding(how);
  return true;
}

void AdSimulation::planEnding(Viewer how) {
  if (playing_.id == 0) return;
  uint64_t id = playing_.id;
  // Ending jobs planned earlier stay in the list but carry an older number, so finishShow ignores
  // them. Never thus also cancels an ending already planned.
  uint64_t gen = ++playing_.generation;
  double elapsed = now_ - playing_.startedAt;
  const AdVideoSettings& v = playing_.video;
  switch (how) {
    case Viewer::Watch:
      // Counts from the start of the show: a 10 s video replanned after 4 s ends 6 s from now.
      schedule(v.length - elapsed, [this, id, gen] { finishShow(id, gen, ShowResult::Finished); });
      break;
    case Viewer::Skip:
      // With skipAfter 5 and 2 s played the skip comes in 3 s; after 7 s, or without a skip
      // button, it comes at once.
      schedule(v.skipAfter >= 0 ? v.skipAfter - elapsed : 0,
               [this, id, gen] { finishShow(id, gen, ShowResult::Skipped); });
      break;
    case Viewer::Close:
      schedule(0, [this, id, gen] { finishShow(id, gen, ShowResult::Skipped); });
      break;
    case Viewer::Never:
      // No job is scheduled, so the show stays in playing_ until endCurrentShow plans another
      // ending or forgetCurrent drops it.
      writeLedger("never " + std::to_string(id));
      break;
  }
}

void AdSimulation::finishShow(uint64_t id, uint64_t generation, ShowResult how) {
  if (playing_.id != id || playing_.generation != generation) return;  // ended otherwise
  Playing p = std::move(playing_);
  // Emptied before any answer is sent, so isReady no longer sees this show and a second ending job
  // for it does nothing.
  playing_ = Playing{};
  double closeAfter = how == ShowResult::Finished ? config_.closeDelay : 0;
  if (!p.firstNetwork) {
    writeLedger("result " + std::to_string(id) + " " + showResultName(how));
    if (how == ShowResult::Finished) ++rewardsSent_;
    auto cb = p.result;
    // The second network reports by this one answer, with no separate close, so closeAfter plays
    // no part here.
    send(id, how == ShowResult::Finished ? AdNetworks::Answer::ResultPaid : AdNetworks::Answer::ResultUnpaid,
         [cb, how] {
           if (cb) cb(how);
         });
    return;
  }
  if (p.interstitial) {
    InterstitialAd* inter = p.interstitial;
    // An interstitial only closes: after closeDelay when watched to the end, at once when skipped
    // or closed.
    schedule(closeAfter,
             [this, id, inter] { send(id, AdNetworks::Answer::Close, [inter] { inter->onClosed.call(inter, {}); }); });
    return;
  }
  RewardBasedVideoAd* rv = &first_->rewardBasedVideo();
  if (how == ShowResult::Finished) {
    writeLedger("reward " + std::to_string(id));
    ++rewardsSent_;
    Reward r{config_.rewardType, config_.rewardAmount};
    // Posted right away while the close below goes through the job list, so the reward reaches the
    // queue before the close even with a closeDelay of 0.
    send(id, AdNetworks::Answer::Reward, [rv, r] { rv->onRewarded.call(rv, r); });
  } else {
    writeLedger("closed " + std::to_string(id) + " unpaid");
  }
  // For an unpaid video this close is the only answer; the game learns of the missing reward from
  // its absence.
  schedule(closeAfter, [this, id, rv] { send(id, AdNetworks::Answer::Close, [rv] { rv->onClosed.call(rv, {}); }); });
}

void AdSimulation::forgetCurrent() {
  if (playing_.id) writeLedger("abandoned " + std::to_string(playing_.id));
  // With the id back at 0, ending jobs still in the list no longer match and send nothing.
  playing_ = Playing{};
}

}  // namespace mh
