/*
 * At start, fills in and shows the notice that the truck asked for is not owned, from what the
 * running InputManager_ holds.
 */
#include "game/level/TruckNotice.h"

#include "engine/ui/ui.h"
#include "game/level/InputManager_.h"

namespace game {

void TruckNotice::describe(mh::TypeBuilder<TruckNotice>& t) {
  t.field("notice", &TruckNotice::notice);
  t.field("names", &TruckNotice::names);
}

std::string TruckNotice::line(int asked, int driven) const {
  auto name = [&](int k) {
    // An index outside `names` falls back to its number: with two names, 2 reads "truck 2".
    return k >= 0 && k < static_cast<int>(names.size()) ? names[static_cast<size_t>(k)] : "truck " + std::to_string(k);
  };
  return name(asked) + " is not yours yet: driving " + name(driven);
}

void TruckNotice::start() {
  InputManager_* im = InputManager_::im;
  // A negative notOwnedCar means no truck was refused, so the notice stays untouched.
  if (!notice || !im || im->notOwnedCar < 0) return;
  if (auto* text = notice->getComponentInChildren<mh::Text>(true)) text->text = line(im->notOwnedCar, im->drivenCar());
  notice->setActive(true);
}

}  // namespace game
