#include "game/register_game.h"

namespace game {

void registerLevel(mh::Registry& /*r*/) {}

void resetLevelStatics() {}

}  // namespace game
