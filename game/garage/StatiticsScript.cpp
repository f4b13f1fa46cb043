/*
 * Shows a truck's four statistics as bars backed by per-truck stored floats. start() seeds the
 * store on first launch and empties the bars, update() then moves the fills toward the current
 * truck's values, and UpgradeCarvalues() changes only the store, so an upgrade reaches the screen
 * through the next update(). The order of the images in bar() must match the order of
 * keys::CARStatistics, since one index picks from both.
 */
#include "game/garage/StatiticsScript.h"

#include <algorithm>

#include "game/shell/progress.h"

namespace game {

void StatiticsScript::describe(mh::TypeBuilder<StatiticsScript>& t) {
  t.field("acceleration", &StatiticsScript::acceleration);
  t.field("damage", &StatiticsScript::damage);
  t.field("fuel", &StatiticsScript::fuel);
  t.field("speed", &StatiticsScript::speed);
  t.field("Carlength", &StatiticsScript::Carlength);
  t.action("Defaultvalues", &StatiticsScript::Defaultvalues);
  t.action("UpgradeCarvalues", &StatiticsScript::UpgradeCarvalues);
}

mh::Image* StatiticsScript::bar(int k) const {
  mh::Image* bars[4] = {acceleration.get(), damage.get(), fuel.get(), speed.get()};
  return bars[k];
}

void StatiticsScript::start() {
  Progress p(engine());
  if (p.get(keys::firststatics) == 0) {
    Defaultvalues();
    p.set(keys::firststatics, 1);
  }
  for (int k = 0; k < 4; ++k) bar(k)->fillAmount = 0;
}

void StatiticsScript::update() {
  Progress p(engine());
  int c = p.get(keys::currentcarid);
  // The frame time is the lerp share, so a 0.02 s frame closes 2% of the gap; the cap at 1 keeps a
  // long frame from overshooting.
  float f = std::min(engine().time().deltaTime(), 1.0f);
  for (int k = 0; k < 4; ++k) {
    mh::Image* b = bar(k);
    float target = p.get(keys::CARStatistics[k](c));
    // A fill is 0..1: a value above 1.0 shows as a full bar.
    b->fillAmount = std::clamp(mh::lerp(b->fillAmount, target, f), 0.0f, 1.0f);
  }
}

void StatiticsScript::Defaultvalues() {
  Progress p(engine());
  for (const CarKey<float>& stat : keys::CARStatistics)
    for (int k = 0; k < Carlength; ++k) {
      Key<float> key = stat(k);
      // Car 3 is stored as 0.15 here and as 0.25 after the next line.
      p.set(key, static_cast<float>(k) * kStep);
      p.set(key, p.get(key) + 0.1f);
    }
}

void StatiticsScript::UpgradeCarvalues(int i) {
  if (i < 0) return;
  Progress p(engine());
  for (const CarKey<float>& stat : keys::CARStatistics) {
    Key<float> key = stat(i);
    float v = p.get(key);
    // The test comes before the step, so 0.98 still becomes 1.03, which update() shows as a full
    // bar.
    if (v < 1.0f) p.set(key, v + kStep);
  }
}

}  // namespace game
