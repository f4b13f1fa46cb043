/*
 * Puts a yes-or-no card between the garage's buy button and the purchase. Ask reads the selected
 * car, its price and the player's coins, words the question and lays out the buttons to suit; Yes
 * and No close the card, and Yes then hands over to Manager_Main.
 */
#include "game/garage/BuyConfirm.h"

#include "engine/ui/ui.h"
#include "game/garage/Manager_Main.h"
#include "game/shell/progress.h"

namespace game {

void BuyConfirm::describe(mh::TypeBuilder<BuyConfirm>& t) {
  t.field("card", &BuyConfirm::card);
  t.field("question", &BuyConfirm::question);
  t.field("yesButton", &BuyConfirm::yesButton);
  t.field("noButton", &BuyConfirm::noButton).optional();
  t.field("names", &BuyConfirm::names);
  t.action("Ask", &BuyConfirm::Ask);
  t.action("Yes", &BuyConfirm::Yes);
  t.action("No", &BuyConfirm::No);
}

std::string BuyConfirm::validate() const {
  if (card && card.get() == &gameObject())
    return "card: must not be the object BuyConfirm is on (it asks while hidden)";
  return {};
}

void BuyConfirm::Ask() {
  Manager_Main* mm = Manager_Main::mm;
  if (!mm || !card) return;
  int k = mm->PresentCar_ID;
  // The selected index must fit both the car list and the price list; otherwise the card stays
  // closed.
  if (k < 0 || k >= static_cast<int>(mm->All_CarsUI.size()) || k >= static_cast<int>(mm->All_car_Prices.size())) return;
  Progress p(engine());
  if (p.get(keys::Car(k)) == 1) return;  // owned already: nothing to buy
  int price = mm->All_car_Prices[static_cast<size_t>(k)];
  int coins = p.get(keys::TotalCoinsGame);
  std::string name = k < static_cast<int>(names.size()) ? names[static_cast<size_t>(k)] : "this truck";
  bool affordable = coins >= price;
  if (question)
    question->text = affordable
                         ? "Buy " + name + " for " + std::to_string(price) + " coins?"
                         : name + " costs " + std::to_string(price) + " coins; you have " + std::to_string(coins);
  if (yesButton) yesButton->setActive(affordable);
  if (noButton) {
    // NO's place is remembered once, before it is first moved. If it stood at 120, a card without
    // YES puts it at 0, and the next affordable one needs the 120 back.
    if (!noX_) noX_ = noButton->transform().localPosition().x;
    mh::Vec3 at = noButton->transform().localPosition();
    at.x = affordable ? *noX_ : 0.0f;
    noButton->transform().setLocalPosition(at);
  }
  card->setActive(true);
}

// Nothing from Ask is passed on: buy_Car takes no argument.
void BuyConfirm::Yes() {
  if (card) card->setActive(false);
  if (Manager_Main::mm) Manager_Main::mm->buy_Car();
}

void BuyConfirm::No() {
  if (card) card->setActive(false);
}

}  // namespace game
