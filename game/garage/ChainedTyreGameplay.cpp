/*
 * Switches the listed tyre objects on or off from two stored flags: the current truck's own tyre
 * ownership and the one equipped switch that all trucks share. Empty handles are skipped.
 */
#include "game/garage/ChainedTyreGameplay.h"

#include "game/shell/progress.h"

namespace game {

void ChainedTyreGameplay::start() {
  Progress p(engine());
  int c = p.get(keys::currentcarid);
  if (p.get(keys::CarChainedTyre(c)) == 1 && p.get(keys::ChainedCarSelected) == 1)
    chaintyresenable();
  else
    chaintyresdisable();
}

void ChainedTyreGameplay::chaintyresenable() {
  for (const auto& o : chaintyres)
    if (o) o->setActive(true);
}

void ChainedTyreGameplay::chaintyresdisable() {
  for (const auto& o : chaintyres)
    if (o) o->setActive(false);
}

}  // namespace game
