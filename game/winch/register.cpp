/*
 * Binds each winch component type to the string the registry knows it by. The strings repeat the
 * class names exactly, lower-case initials included, so renaming a class need not change the name
 * it is registered under.
 */
#include "game/winch/register.h"

#include "game/winch/CablePreview.h"
#include "game/winch/Linerenderscript.h"
#include "game/winch/MoveTowardsObject.h"
#include "game/winch/Winch.h"
#include "game/winch/WinchPrompts.h"
#include "game/winch/WinchUI.h"
#include "game/winch/winchSelect.h"
#include "game/winch/winchSystem.h"

namespace game {

void registerWinch(mh::Registry& r) {
  r.add<Winch>("Winch");
  r.add<WinchUI>("WinchUI");
  r.add<WinchPrompts>("WinchPrompts");
  r.add<CablePreview>("CablePreview");
  r.add<CablePreviewSetting>("CablePreviewSetting");
  r.add<winchSystem>("winchSystem");
  r.add<winchSelect>("winchSelect");
  r.add<Linerenderscript>("Linerenderscript");
  r.add<MoveTowardsObject>("MoveTowardsObject");
}

}  // namespace game
