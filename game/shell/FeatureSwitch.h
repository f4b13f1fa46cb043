// A switch of the settings screen for one of the features added on top of the game (rewind),
// on its button: the label tells the state ("REWIND: ON"),
// toggle() flips the stored flag. The flag is one of the catalogue's feature keys.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "game/shell/keys.h"

namespace game {

class FeatureSwitch : public mh::Component {
 public:
  std::string key;             // "mudhaul.rewind", "mudhaul.ghost"
  std::string name;            // what the label calls it
  mh::Handle<mh::Text> label;  // found in the button's children when not set

  static void describe(mh::TypeBuilder<FeatureSwitch>& t);
  std::string validate() const override;
  void onEnable() override;
  void toggle();
  // The catalogue's feature flag of that text, or null.
  static const Key<int>* flag(const std::string& text);

 private:
  void show();
};

}  // namespace game
