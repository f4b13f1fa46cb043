#include "game/register_game.h"

namespace game {

void registerGarage(mh::Registry& /*r*/) {}

void resetGarageStatics() {}

}  // namespace game
