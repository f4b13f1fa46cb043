/*
 * Polls the saved coin total and rewrites the label from it, so code that changes the total need
 * not notify the label.
 */
#include "game/level/TotalCoinScript.h"

#include "engine/ui/ui.h"
#include "game/shell/progress.h"

namespace game {

void TotalCoinScript::describe(mh::TypeBuilder<TotalCoinScript>&) {}

std::string TotalCoinScript::validate() const {
  if (!gameObject().getComponent<mh::Text>()) return "the coin label needs a Text on its object";
  return {};
}

void TotalCoinScript::update() {
  // Without a Text, the frame is skipped.
  if (auto* label = gameObject().getComponent<mh::Text>())
    label->text = std::to_string(Progress(engine()).get(keys::TotalCoinsGame));
}

}  // namespace game
