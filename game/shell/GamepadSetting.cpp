/*
 * Keeps the button's label and the stored gamepad flag in step, with padsOn as the one reading of
 * the flag.
 */
#include "game/shell/GamepadSetting.h"

#include "engine/ui/ui.h"
#include "game/shell/progress.h"

namespace game {

void GamepadSetting::describe(mh::TypeBuilder<GamepadSetting>& t) {
  t.field("label", &GamepadSetting::label).optional();
  t.action("toggle", &GamepadSetting::toggle);
}

bool GamepadSetting::padsOn(mh::Engine& engine) {
  // Answered before Progress is built, because there is no store to read.
  if (!engine.findSystem<mh::Prefs>()) return true;
  return Progress(engine).get(keys::gamepad) != 0;
}

void GamepadSetting::show() {
  if (!label) label = gameObject().getComponentInChildren<mh::Text>(true);
  if (!label) return;
  label->text = padsOn(engine()) ? "GAMEPAD: ON" : "GAMEPAD: OFF";
}

// Refreshed at each showing, as the flag may have changed since.
void GamepadSetting::onEnable() { show(); }

void GamepadSetting::toggle() {
  Progress p(engine());
  p.set(keys::gamepad, padsOn(engine()) ? 0 : 1);
  show();
}

}  // namespace game
