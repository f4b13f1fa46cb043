#include "game/register_game.h"

namespace game {

void registerWinch(mh::Registry& /*r*/) {}

void resetWinchStatics() {}

}  // namespace game
