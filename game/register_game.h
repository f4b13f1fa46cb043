// Registers every component class of the game with an engine's registry.
#pragma once

#include "engine/core/reflect.h"

namespace game {

void registerGameComponents(mh::Registry& r);
// Puts every static field back to its start value: a new launch in the same process
// (the scenario language's `restart`, tests) starts as a fresh process would. Instances a
// component publishes in a static are not listed here: each clears its own in onDestroy.
void resetGameStatics();

// One per subsystem folder, each in its folder's register.cpp.
void registerShell(mh::Registry& r);
void registerGarage(mh::Registry& r);
void registerLevel(mh::Registry& r);
void registerWinch(mh::Registry& r);
void registerTow(mh::Registry& r);
void registerAds(mh::Registry& r);
void registerCab(mh::Registry& r);
void resetShellStatics();
void resetGarageStatics();
void resetLevelStatics();
void resetWinchStatics();
void resetTowStatics();
void resetAdsStatics();
void resetCabStatics();

}  // namespace game
