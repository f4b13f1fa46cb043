/*
 * Registers the training components under the names given here, then hands Rewards a callback that
 * passes each watched training video on to the current car list.
 */
#include "game/tow/register.h"

#include "game/shell/rewards.h"
#include "game/tow/CarSelectionScript.h"
#include "game/tow/FreeLook.h"
#include "game/tow/InputManagerTraining.h"
#include "game/tow/ToeCarScript.h"
#include "game/tow/ToeEnable.h"
#include "game/tow/TowDrill.h"
#include "game/tow/TrainingTruck.h"
#include "game/tow/TuningScreen.h"
#include "game/tow/WheelLoss.h"
#include "game/tow/mycarscript.h"

namespace game {

void registerTow(mh::Registry& r) {
  r.add<InputManagerTraining>("InputManagerTraining");
  r.add<ToeEnable>("ToeEnable");
  r.add<ToeCarScript>("ToeCarScript");
  r.add<TowDrill>("TowDrill");
  r.add<FreeLook>("FreeLook");
  r.add<TrainingTruck>("TrainingTruck");
  r.add<WheelLoss>("WheelLoss");
  r.add<CarSelectionScript>("CarSelectionScript");
  r.add<mycarscript>("mycarscript");
  r.add<TuningScreen>("TuningScreen");
  // A video watched from the training car list counts toward the chosen truck's unlock.
  Rewards::setTrainingVideo([] {
    // The list is looked up when the callback runs, not when it is set, so it follows whichever
    // one is current; with none, nothing is counted.
    if (!CarSelectionScript::css) return false;
    CarSelectionScript::css->watchedvideo();
    return true;
  });
}

}  // namespace game
