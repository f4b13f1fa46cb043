/*
 * Turns the truck's arrival at the finish into the level-complete panel, the ad request and the
 * stored unlock. All of it hangs on the running InputManager_, while the level numbers come from
 * the Progress store.
 */
#include "game/level/finishScript.h"

#include <string>

#include "engine/physics/colliders.h"
#include "game/ads/ParvoDemoScript.h"
#include "game/ads/vantaadsdisplay2.h"
#include "game/level/InputManager_.h"
#include "game/shell/progress.h"

namespace game {

void finishScript::describe(mh::TypeBuilder<finishScript>&) {}

void finishScript::onEnable() {
  // The level is about to be played: have the interstitials ready for when it ends.
  if (ParvoDemoScript* ads = mh::findComponentOn<ParvoDemoScript>(engine().findWithTag("ads")))
    ads->requestallinterstitials();
}

void finishScript::onTriggerEnter(mh::Collider& other) { arrived(other.gameObject()); }

void finishScript::arrived(mh::GameObject& other) {
  if (other.tag != "Player") return;
  Progress store(engine());
  InputManager_* im = InputManager_::im;
  // Leaving here also skips the unlock, so nothing is stored without a controller.
  if (!im) {
    engine().log().warning("finishScript: no level controller is running");
    return;
  }
  if (im->_Levelcmpt) im->_Levelcmpt->setActive(true);
  engine().log().info("Level " + std::to_string(store.get(keys::CurLev)));
  // The test is on the level being played, so replaying level 2 opens the popup again.
  if (store.get(keys::CurLev) == kRateLevel) im->rateenabled();
  if (vantaadsdisplay2* second = mh::findComponentOn<vantaadsdisplay2>(engine().findWithTag("vantaads")))
    second->freecoins();
  int cur = store.get(keys::CurLev);
  int high = store.get(keys::HighLev);
  // Finishing 7 with 7 the highest stores 8; a second entry then finds 7 against 8 and stores
  // nothing. Finishing 99 stores 100, and 100 itself raises nothing.
  if (cur == high && cur <= kLastUnlock - 1) store.set(keys::HighLev, high + 1);
  engine().log().info("Level " + std::to_string(store.get(keys::CurLev)));
}

}  // namespace game
