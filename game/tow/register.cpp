#include "game/register_game.h"

namespace game {

void registerTow(mh::Registry& /*r*/) {}

void resetTowStatics() {}

}  // namespace game
