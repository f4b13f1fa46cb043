/*
 * Shows and flips one stored feature flag, chosen by the text in the key field, which flag() turns
 * into a catalogue key for the other methods.
 */
#include "game/shell/FeatureSwitch.h"

#include "game/shell/progress.h"

namespace game {

const Key<int>* FeatureSwitch::flag(const std::string& text) {
  // A new feature must be added to this list, or validate() refuses its key.
  for (const Key<int>* k : {&keys::rewind, &keys::ghost})
    if (k->text == text) return k;
  return nullptr;
}

void FeatureSwitch::describe(mh::TypeBuilder<FeatureSwitch>& t) {
  t.field("key", &FeatureSwitch::key);
  t.field("name", &FeatureSwitch::name);
  t.field("label", &FeatureSwitch::label).optional();
  t.action("toggle", &FeatureSwitch::toggle);
}

std::string FeatureSwitch::validate() const {
  if (!flag(key)) return "key: \"" + key + "\" is not a feature switch of the game";
  return {};
}

void FeatureSwitch::show() {
  if (!label) label = gameObject().getComponentInChildren<mh::Text>(true);
  const Key<int>* k = flag(key);
  if (!label || !k) return;
  label->text = name + (Progress(engine()).get(*k) != 0 ? ": ON" : ": OFF");
}

void FeatureSwitch::onEnable() { show(); }

void FeatureSwitch::toggle() {
  const Key<int>* k = flag(key);
  if (!k) return;
  Progress p(engine());
  // Anything but 0 counts as on, so a stored 5 turns to 0, then 1.
  p.set(*k, p.get(*k) != 0 ? 0 : 1);
  show();
}

}  // namespace game
