#include "game/register_game.h"
#include "game/winch/Winch.h"
#include "game/winch/WinchUI.h"

namespace game {

void registerWinch(mh::Registry& r) {
  r.add<Winch>("Winch");
  r.add<WinchUI>("WinchUI");
}

// WinchUI::wu clears itself as its component goes.
void resetWinchStatics() {}

}  // namespace game
