/*
 * Keeps the pad switch as a stored flag: setState writes it on a press, and padsOn reads it
 * straight from the store.
 */
#include "game/shell/GamepadSetting.h"

#include "game/shell/progress.h"

namespace game {

void GamepadSetting::describe(mh::TypeBuilder<GamepadSetting>& t) { describeSwitch(t, "toggle"); }

bool GamepadSetting::padsOn(mh::Engine& engine) {
  if (!engine.findSystem<mh::Prefs>()) return true;
  return Progress(engine).get(keys::gamepad) != 0;
}

void GamepadSetting::setState(int state) { Progress(engine()).set(keys::gamepad, state); }

}  // namespace game
