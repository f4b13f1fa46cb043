// On a truck of the level scene: shows its chained-tyre objects at the level's first frame
// when the current truck owns chained tyres and they are equipped, else hides them. It reads
// the current truck from the store, so it means something only on the truck being driven.
#pragma once

#include <vector>

#include "engine/core/engine.h"

namespace game {

class ChainedTyreGameplay : public mh::Component {
 public:
  std::vector<mh::Handle<mh::GameObject>> chaintyres;

  static void describe(mh::TypeBuilder<ChainedTyreGameplay>& t) {
    t.field("chaintyres", &ChainedTyreGameplay::chaintyres);
    t.action("chaintyresenable", &ChainedTyreGameplay::chaintyresenable);
    t.action("chaintyresdisable", &ChainedTyreGameplay::chaintyresdisable);
  }
  void start() override;
  void chaintyresenable();
  void chaintyresdisable();
};

}  // namespace game
