#include "game/level/levelFailed.h"

#include "engine/physics/colliders.h"
#include "game/level/InputManager_.h"
#include "game/level/TruckRecovery.h"
#include "game/shell/progress.h"

namespace game {

void levelFailed::describe(mh::TypeBuilder<levelFailed>&) {}

void levelFailed::onTriggerEnter(mh::Collider& other) { arrived(other.gameObject()); }

void levelFailed::arrived(mh::GameObject& other) {
  if (other.tag != "Player") return;
  InputManager_* im = InputManager_::im;
  if (!im) {
    engine().log().warning("levelFailed: no level controller is running");
    return;
  }
  if (im->_Levelfailed) im->_Levelfailed->setActive(true);
  // The panel's continue must not leave the truck sunk or falling: it goes back on the route.
  if (TruckRecovery::tr) TruckRecovery::tr->caught(other);
  engine().log().info("Level " + std::to_string(Progress(engine()).get(keys::CurLev)));
}

}  // namespace game
