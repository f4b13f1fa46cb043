#include "game/level/finishScript.h"

#include "engine/physics/colliders.h"
#include "engine/prefs/prefs_system.h"
#include "game/level/InputManager_.h"

namespace game {

void finishScript::describe(mh::TypeBuilder<finishScript>&) {}

void finishScript::onTriggerEnter(mh::Collider& other) { arrived(other.gameObject()); }

void finishScript::arrived(mh::GameObject& other) {
  if (other.tag != "Player") return;
  auto& store = mh::prefs(engine());
  InputManager_* im = InputManager_::im;
  if (!im) {
    engine().log().warning("finishScript: no level controller is running");
    return;
  }
  if (im->_Levelcmpt) im->_Levelcmpt->setActive(true);
  engine().log().info("Level " + std::to_string(store.getInt("CurLev")));
  if (store.getInt("CurLev") == kRateLevel) im->rateenabled();
  // The second ad network's video request joins here with the ad layer.
  int cur = store.getInt("CurLev");
  int high = store.getInt("HighLev");
  if (cur == high && cur <= kLastUnlock - 1) store.setInt("HighLev", high + 1);
  engine().log().info("Level " + std::to_string(store.getInt("CurLev")));
}

}  // namespace game
