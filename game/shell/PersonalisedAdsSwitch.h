// The PRIVACY page's switch for personalised ads, on its button: "PERSONALISED ADS: ON",
// toggle() flips the stored answer, which the ad networks hear at once: the next request
// carries it.
#pragma once

#include "game/shell/SettingSwitch.h"

namespace game {

class PersonalisedAdsSwitch : public SettingSwitch {
 public:
  static void describe(mh::TypeBuilder<PersonalisedAdsSwitch>& t);
  void toggle() { step(); }

 protected:
  std::string name() const override { return "PERSONALISED ADS"; }
  int state() override;
  void setState(int state) override;
};

}  // namespace game
