/*
 * Draws a switch's label from its state and steps that state on a press.
 */
#include "game/shell/SettingSwitch.h"

#include <algorithm>

namespace game {

void SettingSwitch::show() {
  if (!label) label = gameObject().getComponentInChildren<mh::Text>(true);
  if (label) label->text = name() + ": " + stateName(state());
}

void SettingSwitch::onEnable() { show(); }

void SettingSwitch::step() {
  int n = std::max(1, states());
  int s = state();
  // Lands in 0..n-1 even from a negative value: s = -1, n = 4 gives 0.
  setState(((s % n) + n + 1) % n);
  show();
}

}  // namespace game
