#include "game/garage/StatiticsScript.h"

#include <algorithm>

#include "engine/prefs/prefs_system.h"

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
  mh::Image* bars[4] = {acceleration, damage, fuel, speed};
  return bars[k];
}

void StatiticsScript::start() {
  mh::PrefStore& p = mh::prefs(engine());
  if (p.getInt("firststatics") == 0) {
    Defaultvalues();
    p.setInt("firststatics", 1);
  }
  for (int k = 0; k < 4; ++k) bar(k)->fillAmount = 0;
}

void StatiticsScript::update() {
  mh::PrefStore& p = mh::prefs(engine());
  int c = p.getInt("currentcarid");
  float f = std::min(engine().time().deltaTime(), 1.0f);
  for (int k = 0; k < 4; ++k) {
    mh::Image* b = bar(k);
    float target = p.getFloat(mh::carKey("CAR", c, kStats[k]));
    // A fill is 0..1: a value above 1.0 shows as a full bar.
    b->fillAmount = std::clamp(mh::lerp(b->fillAmount, target, f), 0.0f, 1.0f);
  }
}

void StatiticsScript::Defaultvalues() {
  mh::PrefStore& p = mh::prefs(engine());
  for (const char* stat : kStats)
    for (int k = 0; k < Carlength; ++k) {
      std::string key = mh::carKey("CAR", k, stat);
      p.setFloat(key, static_cast<float>(k) * kStep);
      p.setFloat(key, p.getFloat(key) + 0.1f);
    }
}

void StatiticsScript::UpgradeCarvalues(int i) {
  if (i < 0) return;
  mh::PrefStore& p = mh::prefs(engine());
  for (const char* stat : kStats) {
    std::string key = mh::carKey("CAR", i, stat);
    float v = p.getFloat(key);
    if (v < 1.0f) p.setFloat(key, v + kStep);
  }
}

}  // namespace game
