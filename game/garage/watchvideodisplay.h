// The garage's video-unlock progress texts for the current truck (truck, chained tyres,
// winch), and the first launch's video counters: 5 videos per truck (10 for truck 1) and
// 2 per accessory, for car indices 0 to 40.
#pragma once

#include "engine/core/engine.h"
#include "engine/ui/ui.h"

namespace game {

class watchvideodisplay : public mh::Component {
 public:
  int TotalWinchvideos = 2;
  mh::Handle<mh::Text> watchedWinchvideos;
  int TotalTyrevideos = 2;
  mh::Handle<mh::Text> watchedTyrevideos;
  int Totalvideos = 5;
  mh::Handle<mh::Text> watchedvideos;

  static constexpr int kCounterTrucks = 41;  // car indices 0 to 40 have counters

  static void describe(mh::TypeBuilder<watchvideodisplay>& t);
  void start() override;
  void update() override;
};

}  // namespace game
