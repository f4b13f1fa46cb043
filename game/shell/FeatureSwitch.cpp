/*
 * Ties an on/off switch to one stored integer flag, chosen by the text in `key`.
 */
#include "game/shell/FeatureSwitch.h"

#include "game/shell/progress.h"

namespace game {

// Only the rewind and ghost keys match; other text gives null, which validate reports, state reads
// as off and setState ignores.
const Key<int>* FeatureSwitch::flag(const std::string& text) {
  for (const Key<int>* k : {&keys::rewind, &keys::ghost})
    if (k->text == text) return k;
  return nullptr;
}

void FeatureSwitch::describe(mh::TypeBuilder<FeatureSwitch>& t) {
  t.field("key", &FeatureSwitch::key);
  t.field("name", &FeatureSwitch::title);
  describeSwitch(t, "toggle");
}

std::string FeatureSwitch::validate() const {
  if (!flag(key)) return "key: \"" + key + "\" is not a feature switch of the game";
  return {};
}

int FeatureSwitch::state() {
  const Key<int>* k = flag(key);
  // A stored value other than 0 reads as 1.
  return k && Progress(engine()).get(*k) != 0 ? 1 : 0;
}

void FeatureSwitch::setState(int state) {
  if (const Key<int>* k = flag(key)) Progress(engine()).set(*k, state);
}

}  // namespace game
