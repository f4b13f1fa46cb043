#include "game/level/TotalCoinScript.h"

#include "engine/prefs/prefs_system.h"
#include "engine/ui/ui.h"

namespace game {

void TotalCoinScript::describe(mh::TypeBuilder<TotalCoinScript>&) {}

std::string TotalCoinScript::validate() const {
  if (!gameObject().getComponent<mh::Text>()) return "the coin label needs a Text on its object";
  return {};
}

void TotalCoinScript::update() {
  if (auto* label = gameObject().getComponent<mh::Text>())
    label->text = std::to_string(mh::prefs(engine()).getInt("TotalCoinsGame"));
}

}  // namespace game
