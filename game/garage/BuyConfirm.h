// The question before a purchase: BUY (where PLAY stands for an owned truck, so a tap meant for
// PLAY can land on it) opens a card "Buy BADGER for 500 coins?" with YES and NO; only YES buys,
// through the garage's buy_Car. Without the coins the card says what the truck costs and what
// the player has, and offers no YES. The card is modal: it dims the garage and takes every tap.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace mh {
class Text;
}

namespace game {

class BuyConfirm : public mh::Component {
 public:
  mh::Handle<mh::GameObject> card;       // hidden in the scene
  mh::Handle<mh::Text> question;         // the card's line
  mh::Handle<mh::GameObject> yesButton;  // shown only when the coins cover the price
  mh::Handle<mh::GameObject> noButton;   // moved to the middle when it stands alone
  std::vector<std::string> names;        // the trucks' names, by car index

  static void describe(mh::TypeBuilder<BuyConfirm>& t);
  std::string validate() const override;

  void Ask();  // bound to BUY
  void Yes();
  void No();

 private:
  std::optional<float> noX_;  // NO's place beside YES, as the scene has it
};

}  // namespace game
