// A switch of the settings screen for one of the features added on top of the game (rewind,
// ghost), on its button: "REWIND: ON", toggle() flips the stored flag. The flag is one of the
// catalogue's feature keys.
#pragma once

#include <string>

#include "game/shell/SettingSwitch.h"
#include "game/shell/keys.h"

namespace game {

class FeatureSwitch : public SettingSwitch {
 public:
  std::string key;    // "mudhaul.rewind", "mudhaul.ghost"
  std::string title;  // what the label calls it

  static void describe(mh::TypeBuilder<FeatureSwitch>& t);
  std::string validate() const override;
  void toggle() { step(); }

  // The catalogue's feature flag of that text, or null.
  static const Key<int>* flag(const std::string& text);

 protected:
  std::string name() const override { return title; }
  int state() override;
  void setState(int state) override;
};

}  // namespace game
