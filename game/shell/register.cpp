/*
 * Connects the shell to the engine in two independent steps. One hands the preference store and
 * the input system a shell function each to consult, and the other lists the shell's component
 * classes in a registry under string names.
 */
#include "game/shell/register.h"

#include "engine/input/input.h"
#include "engine/prefs/prefs_system.h"
#include "game/shell/AutoLoadMenuScene.h"
#include "game/shell/CardsTakeControls.h"
#include "game/shell/FeatureSwitch.h"
#include "game/shell/GamepadSetting.h"
#include "game/shell/LoadNext.h"
#include "game/shell/NotificationExample.h"
#include "game/shell/PersonalisedAdsSwitch.h"
#include "game/shell/PrivacySettings.h"
#include "game/shell/QualitySetting.h"
#include "game/shell/RemindersSwitch.h"
#include "game/shell/TouchLayout.h"
#include "game/shell/UIChecker.h"
#include "game/shell/keys.h"

namespace game {

// Both hooks are passed as function addresses, so nothing is looked up or decided here; the engine
// must already hold its input system when this runs.
void setUpShell(mh::Engine& engine) {
  // The engine's store warns of a key the game does not keep.
  mh::prefs(engine).setCatalogue(&keys::typeOf);
  // The window lets game controllers drive only while the player's setting allows it.
  engine.system<mh::Input>().setPadSwitch(&GamepadSetting::padsOn);
}

// Each string is separate from the C++ type beside it, so renaming a class does not rename its
// entry.
void registerShell(mh::Registry& r) {
  r.add<GamepadSetting>("GamepadSetting");
  r.add<TouchLayout>("TouchLayout");
  r.add<TouchLayoutEditor>("TouchLayoutEditor");
  r.add<AutoLoadMenuScene>("AutoLoadMenuScene");
  r.add<LoadNext>("LoadNext");
  r.add<UIChecker>("UIChecker");
  r.add<NotificationExample>("NotificationExample");
  r.add<FeatureSwitch>("FeatureSwitch");
  r.add<QualitySetting>("QualitySetting");
  r.add<QualityKeeper>("QualityKeeper");
  r.add<PrivacySettings>("PrivacySettings");
  r.add<PersonalisedAdsSwitch>("PersonalisedAdsSwitch");
  r.add<RemindersSwitch>("RemindersSwitch");
  r.add<CardsTakeControls>("CardsTakeControls");
}

}  // namespace game
