/*
 * Records a level run step by step as driver inputs plus winch events, keeps the fastest one per
 * level as text, and plays such a tape back. BestRun::fixedUpdate() grows the tape and cuts it
 * back after a rewind, while update() watches the result panels and calls finished(), which
 * encodes and stores a faster run. TapeReplay feeds a tape into a truck, and BestTimeLabel shows
 * the stored time. Steps are numbered from 1 throughout, so the inputs of step n sit at index n -
 * 1.
 */
#include "game/level/BestRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "game/level/InputManager_.h"
#include "game/level/Rewind.h"
#include "game/shell/progress.h"
#include "game/winch/Winch.h"
#include "game/winch/WinchUI.h"

namespace game {

namespace {

// Floats are stored as the hex of their bits, so a tape gives back exactly the recorded inputs,
// with no rounding through decimal text.
unsigned bitsOf(float f) {
  unsigned u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

float floatOf(unsigned u) {
  float f = 0;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

// Comparing bits keeps 0 and -0 apart and lets a NaN equal itself, so merging equal steps in
// encode() loses nothing.
bool sameBits(const mh::VehicleInputs& a, const mh::VehicleInputs& b) {
  return bitsOf(a.throttle) == bitsOf(b.throttle) && bitsOf(a.brake) == bitsOf(b.brake) &&
         bitsOf(a.steer) == bitsOf(b.steer) && bitsOf(a.handbrake) == bitsOf(b.handbrake);
}

constexpr size_t kMaxSteps = 60 * 60 * 60;  // an hour: longer is no run worth keeping

}  // namespace

void BestRun::describe(mh::TypeBuilder<BestRun>& t) {
  t.field("recorded", &BestRun::recorded);
  t.field("finishStep", &BestRun::finishStep);
  t.field("storedBest", &BestRun::storedBest);
}

// Writes "2;", the input runs, a bar, the events and, if there are truck records, a second bar and
// those. Equal neighbouring inputs become one run: 120 steps at full throttle with the rest at
// zero give "120:3f800000,00000000,00000000,00000000;".
std::string BestRun::encode(const RunTape& tape) {
  const auto& in = tape.inputs;
  std::string out = "2;";
  char buf[64];
  for (size_t i = 0; i < in.size();) {
    size_t j = i + 1;
    while (j < in.size() && sameBits(in[j], in[i])) ++j;
    std::snprintf(buf, sizeof buf, "%zu:%08x,%08x,%08x,%08x;", j - i, bitsOf(in[i].throttle), bitsOf(in[i].brake),
                  bitsOf(in[i].steer), bitsOf(in[i].handbrake));
    out += buf;
    i = j;
  }
  out += '|';
  for (const TapeEvent& e : tape.events) {
    if (e.kind == TapeEvent::Kind::Anchor)
      std::snprintf(buf, sizeof buf, "a%d:%08x,%08x,%08x;", e.step, bitsOf(e.point.x), bitsOf(e.point.y),
                    bitsOf(e.point.z));
    else
      std::snprintf(buf, sizeof buf, "%c%d;", static_cast<char>(e.kind), e.step);
    out += buf;
  }
  // The second bar is written only when records follow; decode() takes its absence to mean no
  // truck records.
  if (!tape.truck.empty()) out += '|';
  for (const mh::PrefRecord& r : tape.truck) {
    if (const auto* i = std::get_if<std::int32_t>(&r.value))
      std::snprintf(buf, sizeof buf, "=i%d;", static_cast<int>(*i));
    else if (const auto* f = std::get_if<float>(&r.value))
      std::snprintf(buf, sizeof buf, "=f%08x;", bitsOf(*f));
    else
      continue;
    out += r.key + buf;
  }
  return out;
}

// Gathers the settings that shape how the driven truck behaves, so they travel with the tape. The
// car index is written as the driven truck's, which makes the per-car keys after it belong to the
// same truck. Paint is left out, as it does not affect driving.
std::vector<mh::PrefRecord> BestRun::truckKeys(mh::Engine& e) {
  Progress p(e);
  int car = p.get(keys::currentcarid);
  // The truck driven, which is not the current one when the player does not own that.
  if (InputManager_::im && InputManager_::im->drivenCar() >= 0) car = InputManager_::im->drivenCar();
  std::vector<mh::PrefRecord> out{{keys::currentcarid.text, static_cast<std::int32_t>(car)}};
  for (const Key<int>& k :
       {keys::CARUpgrade(car), keys::CarChainedTyre(car), keys::ChainedCarSelected, keys::CarWinch(car)})
    out.push_back({k.text, static_cast<std::int32_t>(p.get(k))});
  for (const Key<float>& k :
       {keys::tuneRideHeight(car), keys::tuneStiffness(car), keys::tuneTyrePressure(car), keys::tuneGearing(car)})
    out.push_back({k.text, p.get(k)});
  return out;
}

namespace {

// Expands the runs in text[at, end) into one entry per step. False leaves whatever was already
// expanded in out, which decode() then clears.
bool decodeInputs(const std::string& text, size_t at, size_t end, std::vector<mh::VehicleInputs>& out) {
  while (at < end) {
    size_t stop = text.find(';', at);
    if (stop == std::string::npos || stop >= end) return false;
    std::string item = text.substr(at, stop - at);
    unsigned long count = 0;
    unsigned v[4];
    int used = 0;
    // The %n count must equal the item's length, so trailing characters are refused. The limit is
    // checked before inserting, and since out never exceeds kMaxSteps the subtraction cannot wrap.
    if (std::sscanf(item.c_str(), "%lu:%8x,%8x,%8x,%8x%n", &count, &v[0], &v[1], &v[2], &v[3], &used) != 5 ||
        used != static_cast<int>(item.size()) || count == 0 || count > kMaxSteps - out.size())
      return false;
    mh::VehicleInputs in{floatOf(v[0]), floatOf(v[1]), floatOf(v[2]), floatOf(v[3])};
    for (float f : {in.throttle, in.brake, in.steer, in.handbrake})
      if (!std::isfinite(f)) return false;
    out.insert(out.end(), count, in);
    at = stop + 1;
  }
  return true;
}

// Needs out.inputs filled first, because an event's step is checked against the number of recorded
// steps.
bool decodeEvents(const std::string& text, size_t at, size_t end, RunTape& out) {
  const int steps = static_cast<int>(out.inputs.size());
  while (at < end) {
    size_t stop = text.find(';', at);
    if (stop == std::string::npos || stop >= end) return false;
    std::string item = text.substr(at, stop - at);
    at = stop + 1;
    if (item.empty()) return false;
    TapeEvent e;
    int used = 0;
    char kind = item[0];
    if (kind == 'a') {
      unsigned v[3];
      if (std::sscanf(item.c_str() + 1, "%d:%8x,%8x,%8x%n", &e.step, &v[0], &v[1], &v[2], &used) != 4) return false;
      e.point = {floatOf(v[0]), floatOf(v[1]), floatOf(v[2])};
      if (!e.point.finite()) return false;
    } else if (kind == 'w' || kind == 'r' || kind == 'f' || kind == 'g') {
      if (std::sscanf(item.c_str() + 1, "%d%n", &e.step, &used) != 1) return false;
    } else {
      return false;
    }
    // An event after the tape's last step, or out of order, is no recorded run's.
    if (used + 1 != static_cast<int>(item.size()) || e.step < 1 || e.step > steps ||
        (!out.events.empty() && e.step < out.events.back().step))
      return false;
    // The letter in the text is the enum's own value, as encode() writes it, so changing a Kind
    // value would make stored tapes unreadable.
    e.kind = static_cast<TapeEvent::Kind>(kind);
    out.events.push_back(e);
  }
  return true;
}

bool decodeTruck(const std::string& text, size_t at, std::vector<mh::PrefRecord>& out) {
  while (at < text.size()) {
    size_t stop = text.find(';', at);
    if (stop == std::string::npos) return false;
    std::string item = text.substr(at, stop - at);
    at = stop + 1;
    size_t eq = item.find('=');
    // An item needs a key, an equals sign and a type letter. A bare "key=i" passes this test but
    // fails below, where sscanf finds no number.
    if (eq == 0 || eq == std::string::npos || eq + 2 > item.size()) return false;
    std::string key = item.substr(0, eq);
    // The permitted characters exclude the equals sign, semicolon and bar that the format uses as
    // separators.
    if (key.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._") != std::string::npos)
      return false;
    char type = item[eq + 1];
    const char* number = item.c_str() + eq + 2;
    int used = 0;
    if (type == 'i') {
      int v = 0;
      if (std::sscanf(number, "%d%n", &v, &used) != 1) return false;
      out.push_back({key, static_cast<std::int32_t>(v)});
    } else if (type == 'f') {
      unsigned v = 0;
      if (std::sscanf(number, "%8x%n", &v, &used) != 1 || !std::isfinite(floatOf(v))) return false;
      out.push_back({key, floatOf(v)});
    } else {
      return false;
    }
    if (static_cast<size_t>(used) != item.size() - eq - 2) return false;
  }
  return true;
}

}  // namespace

// Reads both forms: "1;" holds inputs alone, "2;" holds inputs, events and optional truck records.
// The parts are decoded in that order because the events depend on the inputs. A failure in one
// part empties the whole tape, so a caller gets either a complete run or nothing.
bool BestRun::decode(const std::string& text, RunTape& out) {
  out = RunTape{};
  bool ok = false;
  if (text.rfind("1;", 0) == 0) {
    ok = decodeInputs(text, 2, text.size(), out.inputs);
  } else if (text.rfind("2;", 0) == 0) {
    size_t bar = text.find('|');
    size_t bar2 = bar == std::string::npos ? bar : text.find('|', bar + 1);
    size_t eventsEnd = bar2 == std::string::npos ? text.size() : bar2;
    ok = bar != std::string::npos && decodeInputs(text, 2, bar, out.inputs) &&
         decodeEvents(text, bar + 1, eventsEnd, out) &&
         (bar2 == std::string::npos || decodeTruck(text, bar2 + 1, out.truck));
  }
  if (!ok) out = RunTape{};
  return ok;
}

// Remainders are dropped, not rounded: 4567 steps are 761 tenths, shown as "1:16.1".
std::string BestRun::timeText(int steps) {
  int tenths = steps / 6;  // 6 steps to a tenth of a second
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d.%d", tenths / 600, (tenths / 10) % 60, tenths % 10);
  return buf;
}

// Searches once and remembers that it looked, so a level without a Rewind is not searched again on
// each call.
Rewind* BestRun::rewind() {
  if (!looked_) {
    looked_ = true;
    rewind_ = engine().findObjectOfType<Rewind>();
  }
  return rewind_.get();
}

mh::VehicleController* BestRun::truck() {
  // The level's truck is switched on at the level's start and stays; look again only if it went.
  if (!truck_) truck_ = engine().findObjectOfType<mh::VehicleController>();
  return truck_.get();
}

void BestRun::fixedUpdate() {
  if (done_) return;
  Rewind* r = rewind();
  mh::VehicleController* v = truck();
  if (!r || !v) return;
  // This step is the level's step r->levelSteps (counted as it began): what came after a
  // rewind's keyframe is overwritten.
  size_t step = static_cast<size_t>(std::max(1, r->levelSteps));
  if (step > kMaxSteps) return;
  // A step number already on the tape means the level went back. With 500 steps recorded and step
  // 301 arriving, the tape is cut to 300 and the new input becomes entry 301.
  bool rewound = step <= tape_.inputs.size();
  tape_.inputs.resize(step - 1);
  tape_.inputs.push_back(v->controls());
  recorded = static_cast<int>(tape_.inputs.size());
  if (rewound) {
    // Taken before seen_ is rebuilt, since the check further down compares the anchor held just
    // before the rewind with the one the shortened tape expects.
    std::uint64_t anchorBefore = seen_.anchorId;
    auto& ev = tape_.events;
    // Events are kept in step order, so everything from the first one at or after this step can
    // go.
    ev.erase(std::find_if(ev.begin(), ev.end(), [&](const TapeEvent& e) { return e.step >= static_cast<int>(step); }),
             ev.end());
    // Replays the remaining events to find the winch state the tape now ends in. Later changes
    // must be recorded against that state, not the one before the rewind.
    seen_ = {};
    for (const TapeEvent& e : ev) {
      switch (e.kind) {
        case TapeEvent::Kind::Winch:
          seen_.armed = !seen_.armed;
          if (!seen_.armed) seen_.anchorId = 0;  // switching the winch off lets the cable go
          break;
        case TapeEvent::Kind::Anchor:
          seen_.anchorId = e.anchorId;
          break;
        case TapeEvent::Kind::Release:
          seen_.anchorId = 0;
          break;
        case TapeEvent::Kind::Fire2Down:
          seen_.fire2 = true;
          break;
        case TapeEvent::Kind::Fire2Up:
          seen_.fire2 = false;
          break;
      }
    }
    // A rewind over a release (or a second anchoring) cannot give the keyframe's stake back:
    // the world it leaves is not one the tape's first steps lead to. One over an anchoring
    // alone lets that cable go and puts the winch and its button back as the keyframe had
    // them, which is.
    bool armedNow = WinchUI::wu && WinchUI::wu->check;
    // Say stake 7 was set at step 100 and released at 200, then the level goes back to 150: the
    // tape still expects 7 but anchorBefore is 0, so the run is marked.
    bool stakeGone = seen_.anchorId != 0 && anchorBefore != seen_.anchorId;
    if (!winchBroken_ && (stakeGone || armedNow != seen_.armed)) {
      winchBroken_ = true;
      engine().log().info("BestRun: the rewind changed the winch; this run is not kept as a best run");
    }
  }
  // Comes after the input is pushed, so an event's step stays within the tape's length as
  // decodeEvents() demands, and after seen_ has been rebuilt.
  recordWinch(static_cast<int>(step));
}

// Compares the live winch state with seen_ and records only the differences. Relies on
// fixedUpdate() having checked that truck() is not null.
void BestRun::recordWinch(int step) {
  if (!winch_) {
    mh::GameObject* w = truck()->gameObject().transform().find("winch");
    winch_ = w ? w->getComponent<Winch>() : nullptr;
  }
  Winch* w = winch_.get();
  bool armed = WinchUI::wu && WinchUI::wu->check;
  mh::GameObject* anchor = w ? w->liveAnchor() : nullptr;
  std::uint64_t anchorId = anchor ? anchor->id() : 0;
  bool fire2 = engine().system<mh::Input>().button("Fire2");
  auto add = [&](TapeEvent::Kind kind) -> TapeEvent& {
    // The returned reference points into the vector and may dangle after the next add(), so it is
    // filled in at once.
    TapeEvent& e = tape_.events.emplace_back();
    e.step = step;
    e.kind = kind;
    return e;
  };
  if (armed != seen_.armed) {
    add(TapeEvent::Kind::Winch);
    seen_.armed = armed;
    // Switching off already implies that the cable goes, so clearing the id here avoids a needless
    // Release event.
    if (!armed) seen_.anchorId = 0;
  }
  if (anchorId != seen_.anchorId) {
    // A stake exchanged between two steps gives Release and then Anchor under the same step, and
    // replay carries them out in that order.
    if (seen_.anchorId != 0) add(TapeEvent::Kind::Release);
    if (anchor) {
      TapeEvent& e = add(TapeEvent::Kind::Anchor);
      e.point = anchor->transform().position();
      e.anchorId = anchorId;
    }
    seen_.anchorId = anchorId;
  }
  if (fire2 != seen_.fire2) {
    add(fire2 ? TapeEvent::Kind::Fire2Down : TapeEvent::Kind::Fire2Up);
    seen_.fire2 = fire2;
  }
}

// Tells a rewind from a continue by the rewind count: it is noted when the fail panel appears, and
// if it is unchanged when the panel closes, the run was continued and will not be stored.
void BestRun::update() {
  InputManager_* im = InputManager_::im;
  if (done_ || !im) return;
  Rewind* r = rewind();
  if (im->_Levelfailed && im->_Levelfailed->activeInHierarchy()) {
    if (!failedShown_) rewindsAtFail_ = r ? r->rewinds : 0;
    failedShown_ = true;
  } else if (failedShown_) {
    // The panel closed: by a rewind, or by a continue that keeps the run going.
    failedShown_ = false;
    if (!r || r->rewinds == rewindsAtFail_) continued_ = true;
  }
  if (im->_Levelcmpt && im->_Levelcmpt->activeInHierarchy()) finished();
}

// Setting done_ first ends recording and the panel checks, whether or not the run is kept.
// Continued runs, runs with a changed winch and empty tapes are dropped.
void BestRun::finished() {
  done_ = true;
  finishStep = recorded;
  if (continued_ || winchBroken_ || recorded == 0) return;
  Progress p(engine());
  int level = p.get(keys::CurLev);
  if (level < 0) return;
  int best = p.get(keys::bestSteps(level));
  // A stored value of 0 means no best yet. An equal time keeps the older run.
  if (best > 0 && best <= finishStep) return;
  tape_.truck = truckKeys(engine());
  p.set(keys::bestSteps(level), finishStep);
  p.set(keys::bestRun(level), encode(tape_));
  storedBest = true;
  engine().log().info("BestRun: level " + std::to_string(level) + " in " + timeText(finishStep));
}

// Applies one step of the tape: the driver inputs first, then that step's events. Returns false
// without a truck or outside the tape. The event cursor only moves forward, so calls must come in
// rising step order, with seek() used to go back.
bool TapeReplay::apply(mh::Engine& e, int step) {
  if (!truck_) {
    truck_ = e.findObjectOfType<mh::VehicleController>();
    mh::GameObject* o = truck_ ? truck_->gameObject().transform().find("winch") : nullptr;
    winch_ = o ? o->getComponent<Winch>() : nullptr;
  }
  mh::VehicleController* v = truck_.get();
  if (!v || step < 1 || step > steps()) return false;
  const mh::VehicleInputs& in = tape_.inputs[static_cast<size_t>(step - 1)];
  v->setScriptInput("throttle", in.throttle);
  v->setScriptInput("brake", in.brake);
  v->setScriptInput("steer", in.steer);
  v->setScriptInput("handbrake", in.handbrake);
  while (next_ < tape_.events.size() && tape_.events[next_].step < step) ++next_;
  for (; next_ < tape_.events.size() && tape_.events[next_].step == step; ++next_) {
    const TapeEvent& ev = tape_.events[next_];
    Winch* w = winch_.get();
    switch (ev.kind) {
      case TapeEvent::Kind::Winch:
        if (WinchUI::wu) WinchUI::wu->winchcheck();
        break;
      case TapeEvent::Kind::Anchor:
        if (w) w->anchorAt(ev.point);
        break;
      case TapeEvent::Kind::Release:
        if (w) w->DestroyAnchor();
        break;
      case TapeEvent::Kind::Fire2Down:
      case TapeEvent::Kind::Fire2Up:
        e.system<mh::Input>().queueButton("Fire2", ev.kind == TapeEvent::Kind::Fire2Down);
        break;
    }
  }
  return true;
}

// Works out the winch state after the given step's events by running through the tape from the
// start, with everything off. It leaves the playback cursor alone, so it can be asked about a step
// at any time.
TapeReplay::WinchAt TapeReplay::winchAt(int step) const {
  WinchAt w;
  for (const TapeEvent& e : tape_.events) {
    if (e.step > step) break;
    switch (e.kind) {
      case TapeEvent::Kind::Winch:
        w.armed = !w.armed;
        if (!w.armed) w.anchored = false;  // switching the winch off lets the cable go
        break;
      case TapeEvent::Kind::Anchor:
        w.anchored = true;
        break;
      case TapeEvent::Kind::Release:
        w.anchored = false;
        break;
      case TapeEvent::Kind::Fire2Down:
        w.fire2 = true;
        break;
      case TapeEvent::Kind::Fire2Up:
        w.fire2 = false;
        break;
    }
  }
  return w;
}

// Moves the cursor only and replays nothing on the way. Events of the given step itself stay
// pending, so after seek(50) an event at step 50 is carried out by apply() for step 50.
void TapeReplay::seek(int step) {
  next_ = 0;
  while (next_ < tape_.events.size() && tape_.events[next_].step < step) ++next_;
}

void BestTimeLabel::describe(mh::TypeBuilder<BestTimeLabel>& t) { t.field("level", &BestTimeLabel::level); }

std::string BestTimeLabel::validate() const { return level < 0 ? "level: must not be negative" : ""; }

void BestTimeLabel::update() {
  auto* text = gameObject().getComponent<mh::Text>();
  if (!text) return;
  // Read anew at each update, so a new best shows without a notification; a level with no best
  // shows empty text.
  int steps = Progress(engine()).get(keys::bestSteps(level));
  text->text = steps > 0 ? BestRun::timeText(steps) : "";
}

}  // namespace game
