#include "game/garage/ChainedTruckDisplay.h"

#include "game/garage/Manager_Main.h"
#include "game/shell/progress.h"

namespace game {

std::string ChainedTruckDisplay::validate() const {
  const auto* garage = gameObject().getComponent<Manager_Main>();
  if (!garage) return "needs the Manager_Main of the garage on the same object";
  if (chaineddisplays.size() != garage->All_CarsUI.size())
    return "chaineddisplays: " + std::to_string(chaineddisplays.size()) + " displays for " +
           std::to_string(garage->All_CarsUI.size()) + " trucks";
  return {};
}

void ChainedTruckDisplay::lateUpdate() {
  const auto* garage = gameObject().getComponent<Manager_Main>();
  if (!garage) return;
  int k = garage->PresentCar_ID;
  bool chained = false;
  if (k >= 0 && k < static_cast<int>(chaineddisplays.size())) {
    Progress p(engine());
    // Only where the garage has taken its own truck away for the chains: a key changed
    // without a refresh of the garage (no carchange yet) leaves its truck there, alone.
    chained = p.get(keys::CarChainedTyre(k)) == 1 && p.get(keys::ChainedCarSelected) == 1 &&
              !garage->All_CarsUI[k]->activeSelf();
  }
  for (int i = 0; i < static_cast<int>(chaineddisplays.size()); ++i) {
    const auto& o = chaineddisplays[i];
    bool want = chained && i == k;
    if (o && o->activeSelf() != want) o->setActive(want);
  }
}

}  // namespace game
