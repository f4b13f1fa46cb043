// The settings screen's switch for game controllers, on its button: "GAMEPAD: ON", toggle()
// flips the stored "mudhaul.gamepad" flag. Off, a plugged-in pad drives nothing (padsOn is the
// engine's pad switch: the window asks it).
#pragma once

#include "game/shell/SettingSwitch.h"

namespace game {

class GamepadSetting : public SettingSwitch {
 public:
  static void describe(mh::TypeBuilder<GamepadSetting>& t);
  void toggle() { step(); }

  // The stored switch: on unless the player turned it off. An engine without a store (a
  // tool's) lets the pads drive.
  static bool padsOn(mh::Engine& engine);

 protected:
  std::string name() const override { return "GAMEPAD"; }
  int state() override { return padsOn(engine()) ? 1 : 0; }
  void setState(int state) override;
};

}  // namespace game
