/*
 * Enters the cab's component types in the engine's registry, each under a string that matches its
 * class name.
 */
#include "game/cab/register.h"

#include "game/cab/AnimFalse.h"
#include "game/cab/Audioenable.h"
#include "game/cab/ChaseCamera.h"
#include "game/cab/DriverController.h"
#include "game/cab/InclinometerScript.h"
#include "game/cab/MenuSounds.h"
#include "game/cab/MouseLook.h"
#include "game/cab/MudZone.h"
#include "game/cab/Offset_.h"
#include "game/cab/RolloverWarning.h"
#include "game/cab/Springy.h"
#include "game/cab/ThrottleLift.h"
#include "game/cab/TruckSounds.h"
#include "game/cab/blowoffsoundscirpt.h"
#include "game/cab/mudtextureScript.h"
#include "game/cab/soundSettingsScript.h"

namespace game {

// A new component needs its header included above as well as a line here. The strings repeat the
// class names letter for letter, odd spellings such as blowoffsoundscirpt included, so renaming a
// class does not change the name it is registered under.
void registerCab(mh::Registry& r) {
  r.add<DriverController>("DriverController");
  r.add<InclinometerScript>("InclinometerScript");
  r.add<RolloverWarning>("RolloverWarning");
  r.add<soundSettingsScript>("soundSettingsScript");
  r.add<Audioenable>("Audioenable");
  r.add<blowoffsoundscirpt>("blowoffsoundscirpt");
  r.add<ThrottleLift>("ThrottleLift");
  r.add<ChaseCamera>("ChaseCamera");
  r.add<Springy>("Springy");
  r.add<Offset_>("Offset_");
  r.add<AnimFalse>("AnimFalse");
  r.add<mudtextureScript>("mudtextureScript");
  r.add<MudZone>("MudZone");
  r.add<MouseLook>("MouseLook");
  // TyreSound and ImpactSound share one header, TruckSounds.h.
  r.add<TyreSound>("TyreSound");
  r.add<ImpactSound>("ImpactSound");
  r.add<UiTapSound>("UiTapSound");
  r.add<MusicPlayer>("MusicPlayer");
}

}  // namespace game
