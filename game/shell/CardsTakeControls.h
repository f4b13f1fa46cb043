// While any of a list of cards shows (a level's end, the rate popup over it), the player's
// controls are taken (mh::Input::takeControls): a pedal held when the card opened, the keys,
// a stick and the winch's taps no longer reach the truck, and the truck's handbrake is held
// so that it comes to a stop under the card, wherever it was going. When every card has gone
// the controls are the player's again. The check runs each physics step and after each frame,
// so a card opened by a step's trigger holds the very next step.
#pragma once

#include <vector>

#include "engine/core/engine.h"

namespace game {

class CardsTakeControls : public mh::Component {
 public:
  std::vector<mh::Handle<mh::GameObject>> cards;

  static void describe(mh::TypeBuilder<CardsTakeControls>& t);
  void fixedUpdate() override;
  void lateUpdate() override;
  void onDisable() override;

  // Whether any of the cards is shown now.
  bool covered() const;

 private:
  bool took_ = false;
  void refresh();
};

}  // namespace game
