#include "game/register_game.h"
#include "game/shell/AutoLoadMenuScene.h"
#include "game/shell/LoadNext.h"
#include "game/shell/NotificationExample.h"
#include "game/shell/UIChecker.h"

namespace game {

void registerShell(mh::Registry& r) {
  r.add<AutoLoadMenuScene>("AutoLoadMenuScene");
  r.add<LoadNext>("LoadNext");
  r.add<UIChecker>("UIChecker");
  r.add<NotificationExample>("NotificationExample");
}

// The shell keeps no static fields.
void resetShellStatics() {}

}  // namespace game
