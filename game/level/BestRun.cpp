#include "game/level/BestRun.h"

#include <cstdio>
#include <cstring>

#include "engine/ui/ui.h"
#include "game/level/InputManager_.h"
#include "game/level/Rewind.h"
#include "game/shell/progress.h"

namespace game {

namespace {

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

std::string BestRun::encode(const std::vector<mh::VehicleInputs>& tape) {
  std::string out = "1;";
  char buf[64];
  for (size_t i = 0; i < tape.size();) {
    size_t j = i + 1;
    while (j < tape.size() && sameBits(tape[j], tape[i])) ++j;
    std::snprintf(buf, sizeof buf, "%zu:%08x,%08x,%08x,%08x;", j - i, bitsOf(tape[i].throttle), bitsOf(tape[i].brake),
                  bitsOf(tape[i].steer), bitsOf(tape[i].handbrake));
    out += buf;
    i = j;
  }
  return out;
}

bool BestRun::decode(const std::string& text, std::vector<mh::VehicleInputs>& out) {
  out.clear();
  if (text.rfind("1;", 0) != 0) return false;
  size_t at = 2;
  while (at < text.size()) {
    size_t end = text.find(';', at);
    if (end == std::string::npos) return false;
    std::string item = text.substr(at, end - at);
    unsigned long count = 0;
    unsigned v[4];
    int used = 0;
    if (std::sscanf(item.c_str(), "%lu:%8x,%8x,%8x,%8x%n", &count, &v[0], &v[1], &v[2], &v[3], &used) != 5 ||
        used != static_cast<int>(item.size()) || count == 0 || out.size() + count > kMaxSteps)
      return false;
    mh::VehicleInputs in{floatOf(v[0]), floatOf(v[1]), floatOf(v[2]), floatOf(v[3])};
    for (float f : {in.throttle, in.brake, in.steer, in.handbrake})
      if (!std::isfinite(f)) return false;
    out.insert(out.end(), count, in);
    at = end + 1;
  }
  return true;
}

std::string BestRun::timeText(int steps) {
  int tenths = steps / 6;  // 6 steps to a tenth of a second
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d.%d", tenths / 600, (tenths / 10) % 60, tenths % 10);
  return buf;
}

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
  tape_.resize(step - 1);
  tape_.push_back(v->controls());
  recorded = static_cast<int>(tape_.size());
}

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

void BestRun::finished() {
  done_ = true;
  finishStep = recorded;
  if (continued_ || recorded == 0) return;
  Progress p(engine());
  int level = p.get(keys::CurLev);
  if (level < 0) return;
  int best = p.get(keys::bestSteps(level));
  if (best > 0 && best <= finishStep) return;
  p.set(keys::bestSteps(level), finishStep);
  p.set(keys::bestRun(level), encode(tape_));
  storedBest = true;
  engine().log().info("BestRun: level " + std::to_string(level) + " in " + timeText(finishStep));
}

void BestTimeLabel::describe(mh::TypeBuilder<BestTimeLabel>& t) { t.field("level", &BestTimeLabel::level); }

std::string BestTimeLabel::validate() const { return level < 0 ? "level: must not be negative" : ""; }

void BestTimeLabel::update() {
  auto* text = gameObject().getComponent<mh::Text>();
  if (!text) return;
  int steps = Progress(engine()).get(keys::bestSteps(level));
  text->text = steps > 0 ? BestRun::timeText(steps) : "";
}

}  // namespace game
