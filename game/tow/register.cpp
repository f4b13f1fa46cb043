#include "game/register_game.h"
#include "game/tow/FreeLook.h"
#include "game/tow/InputManagerTraining.h"
#include "game/tow/ToeCarScript.h"
#include "game/tow/ToeEnable.h"
#include "game/tow/TowDrill.h"
#include "game/tow/TrainingTruck.h"
#include "game/tow/WheelLoss.h"

namespace game {

void registerTow(mh::Registry& r) {
  r.add<InputManagerTraining>("InputManagerTraining");
  r.add<ToeEnable>("ToeEnable");
  r.add<ToeCarScript>("ToeCarScript");
  r.add<TowDrill>("TowDrill");
  r.add<FreeLook>("FreeLook");
  r.add<TrainingTruck>("TrainingTruck");
  r.add<WheelLoss>("WheelLoss");
}

// InputManagerTraining::imt clears itself as its component goes; the tow press lives for the
// whole run and starts each run unpressed.
void resetTowStatics() { ToeEnable::myclicked = false; }

}  // namespace game
