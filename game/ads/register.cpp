#include "game/register_game.h"

namespace game {

void registerAds(mh::Registry& /*r*/) {}

void resetAdsStatics() {}

}  // namespace game
