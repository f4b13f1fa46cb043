#include "game/garage/ChainedTyreGameplay.h"

#include "engine/prefs/prefs_system.h"

namespace game {

void ChainedTyreGameplay::start() {
  mh::PrefStore& p = mh::prefs(engine());
  int c = p.getInt("currentcarid");
  if (p.getInt(mh::carKey("CarChainedTyre", c)) == 1 && p.getInt("ChainedCarSelected") == 1)
    chaintyresenable();
  else
    chaintyresdisable();
}

void ChainedTyreGameplay::chaintyresenable() {
  for (mh::GameObject* o : chaintyres)
    if (o) o->setActive(true);
}

void ChainedTyreGameplay::chaintyresdisable() {
  for (mh::GameObject* o : chaintyres)
    if (o) o->setActive(false);
}

}  // namespace game
