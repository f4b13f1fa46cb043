#include "game/register_game.h"

namespace game {

void registerCab(mh::Registry& /*r*/) {}

void resetCabStatics() {}

}  // namespace game
