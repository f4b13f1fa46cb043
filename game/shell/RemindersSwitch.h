// The PRIVACY page's switch for reminder notifications, on its button: "REMINDERS: ON",
// toggle() flips the stored flag; turned off, the reminders already scheduled are cancelled.
#pragma once

#include "game/shell/SettingSwitch.h"

namespace game {

class RemindersSwitch : public SettingSwitch {
 public:
  static void describe(mh::TypeBuilder<RemindersSwitch>& t);
  void toggle() { step(); }

 protected:
  std::string name() const override { return "REMINDERS"; }
  int state() override;
  void setState(int state) override;
};

}  // namespace game
