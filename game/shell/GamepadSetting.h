// The settings screen's switch for game controllers, on its button: the label below the button
// tells the state, toggle() flips the stored "mudhaul.gamepad" flag. Off, a plugged-in pad
// drives nothing (padsOn is the engine's pad switch: the window asks it).
#pragma once

#include "engine/core/engine.h"

namespace mh {
class Text;
}

namespace game {

class GamepadSetting : public mh::Component {
 public:
  mh::Handle<mh::Text> label;  // found in the button's children when not set

  static void describe(mh::TypeBuilder<GamepadSetting>& t);
  void onEnable() override;
  void toggle();

  // The stored switch: on unless the player turned it off. An engine without a store (a
  // tool's) lets the pads drive.
  static bool padsOn(mh::Engine& engine);

 private:
  void show();
};

}  // namespace game
