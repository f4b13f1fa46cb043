#include "game/ads/ParvoDemoScript.h"
#include "game/garage/BuyConfirm.h"
#include "game/garage/ChainedTruckDisplay.h"
#include "game/garage/ChainedTyreGameplay.h"
#include "game/garage/LevelDisplayCar.h"
#include "game/garage/Manager_Main.h"
#include "game/garage/ScreenFade.h"
#include "game/garage/StatiticsScript.h"
#include "game/garage/TruckPerformance.h"
#include "game/garage/TruckTuning.h"
#include "game/garage/upgradetext.h"
#include "game/garage/watchvideodisplay.h"
#include "game/register_game.h"
#include "game/tow/CarSelectionScript.h"
#include "game/tow/TuningScreen.h"
#include "game/tow/mycarscript.h"

namespace game {

void registerGarage(mh::Registry& r) {
  r.add<Manager_Main>("Manager_Main");
  r.add<BuyConfirm>("BuyConfirm");
  r.add<StatiticsScript>("StatiticsScript");
  r.add<upgradetext>("upgradetext");
  r.add<LevelDisplayCar>("LevelDisplayCar");
  r.add<watchvideodisplay>("watchvideodisplay");
  r.add<CarSelectionScript>("CarSelectionScript");
  r.add<mycarscript>("mycarscript");
  r.add<ChainedTyreGameplay>("ChainedTyreGameplay");
  r.add<TruckPerformance>("TruckPerformance");
  r.add<ChainedTruckDisplay>("ChainedTruckDisplay");
  r.add<ScreenFade>("ScreenFade");
  r.add<TruckTuning>("TruckTuning");
  r.add<TuningScreen>("TuningScreen");
}

void resetGarageStatics() {
  // Published instances (Manager_Main::mm, CarSelectionScript::css) clear themselves as
  // their component goes. The reward tag is set only by the garage's offers; a new launch starts without one.
  ParvoDemoScript::fromvideo.clear();
}

}  // namespace game
