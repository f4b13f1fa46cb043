/*
 * Adds the level's component classes to a registry, each under a string that spells its class
 * name. The same list serves two callers through registerGameComponents: the registry of a running
 * engine, and the temporary one resetGameStatics fills to reset the described statics. A level
 * class missing here would drop out of both.
 */
#include "game/level/register.h"

#include "game/level/BestRun.h"
#include "game/level/Ghost.h"
#include "game/level/HiddenUnder.h"
#include "game/level/InputManager_.h"
#include "game/level/LevelWeather.h"
#include "game/level/ReturnFallen.h"
#include "game/level/Rewind.h"
#include "game/level/SelfDestroy.h"
#include "game/level/Set_fallPos.h"
#include "game/level/SurfaceZone.h"
#include "game/level/Timer_Script.h"
#include "game/level/Timer_Script1.h"
#include "game/level/TotalCoinScript.h"
#include "game/level/TruckNotice.h"
#include "game/level/TruckRecovery.h"
#include "game/level/Tutscript.h"
#include "game/level/finishScript.h"
#include "game/level/finishparticlescript.h"
#include "game/level/levelFailed.h"

namespace game {

// Must do no more than add classes, since resetGameStatics calls it with no engine at hand.
void registerLevel(mh::Registry& r) {
  r.add<InputManager_>("InputManager_");
  r.add<TruckNotice>("TruckNotice");
  r.add<finishScript>("finishScript");
  r.add<levelFailed>("levelFailed");
  r.add<finishparticlescript>("finishparticlescript");
  r.add<TotalCoinScript>("TotalCoinScript");
  r.add<Timer_Script>("Timer_Script");
  r.add<Timer_Script1>("Timer_Script1");
  r.add<Set_fallPos>("Set_fallPos");
  r.add<ReturnFallen>("ReturnFallen");
  r.add<SelfDestroy>("SelfDestroy");
  r.add<Tutscript>("Tutscript");
  r.add<TruckRecovery>("TruckRecovery");
  // Declared in TruckRecovery.h beside the class it reports to, hence no include of its own.
  r.add<RouteCheckpoint>("RouteCheckpoint");
  r.add<Rewind>("Rewind");
  r.add<SurfaceZone>("SurfaceZone");
  r.add<LevelWeather>("LevelWeather");
  r.add<BestRun>("BestRun");
  r.add<BestTimeLabel>("BestTimeLabel");
  r.add<HiddenUnder>("HiddenUnder");
  r.add<Ghost>("Ghost");
}

}  // namespace game
