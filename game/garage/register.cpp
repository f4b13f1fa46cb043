/*
 * Makes the garage's components known to the engine's registry by name and tells the reward system
 * what to run for the garage's video offers. A reward tag leads to an instance of onGarage(),
 * which forwards to one Manager_Main method on the garage that Manager_Main::mm points at.
 */
#include "game/garage/register.h"

#include "game/garage/BuyConfirm.h"
#include "game/garage/CameraRotate.h"
#include "game/garage/ChainedTruckDisplay.h"
#include "game/garage/ChainedTyreGameplay.h"
#include "game/garage/LevelDisplayCar.h"
#include "game/garage/Manager_Main.h"
#include "game/garage/ScreenFade.h"
#include "game/garage/ShowroomFraming.h"
#include "game/garage/StatiticsScript.h"
#include "game/garage/TruckPerformance.h"
#include "game/garage/TruckTuning.h"
#include "game/garage/upgradetext.h"
#include "game/garage/watchvideodisplay.h"
#include "game/shell/rewards.h"

namespace game {

namespace {

// A reward tag's grant: the garage handler it names, on the garage shown in "Main".
template <void (Manager_Main::*Handler)()>
bool onGarage() {
  // With no garage to receive the grant, false tells the caller that no handler ran. The handler
  // is a template argument, so the table can hold a plain function per tag, with nothing captured.
  if (!Manager_Main::mm) return false;
  (Manager_Main::mm->*Handler)();
  return true;
}

}  // namespace

void registerGarage(mh::Registry& r) {
  // The string is the name a type is registered under and is independent of the class name, so
  // renaming a class must leave its string alone.
  r.add<Manager_Main>("Manager_Main");
  r.add<BuyConfirm>("BuyConfirm");
  r.add<StatiticsScript>("StatiticsScript");
  r.add<upgradetext>("upgradetext");
  r.add<LevelDisplayCar>("LevelDisplayCar");
  r.add<watchvideodisplay>("watchvideodisplay");
  r.add<ChainedTyreGameplay>("ChainedTyreGameplay");
  r.add<TruckPerformance>("TruckPerformance");
  r.add<ChainedTruckDisplay>("ChainedTruckDisplay");
  r.add<ScreenFade>("ScreenFade");
  r.add<TruckTuning>("TruckTuning");
  r.add<CameraRotate>("CameraRotate");
  r.add<ShowroomFraming>("ShowroomFraming");
  // What the videos the garage offers grant, by the reward tag its offers set.
  Rewards::setTagged({{"winch", onGarage<&Manager_Main::watchedWinchvideo>},
                      {"carmodify", onGarage<&Manager_Main::buy_tuning>},
                      {"chaintyre", onGarage<&Manager_Main::watchedtyrevideo>},
                      {"coins", onGarage<&Manager_Main::watchedvideoAddcoins>},
                      {"upgradecar", onGarage<&Manager_Main::upgradedcar>},
                      {"getcar", onGarage<&Manager_Main::watchedvideo>}});
}

}  // namespace game
