#include "game/register_game.h"

namespace game {

void registerShell(mh::Registry& /*r*/) {}

void resetShellStatics() {}

}  // namespace game
