/*
 * Seeds the store's counters of videos still to watch, then shows how many have been watched by
 * subtracting each counter from its total. On a new store start must run before the texts mean
 * anything. update follows currentcarid, so a truck switch shows the next time it runs.
 */
#include "game/garage/watchvideodisplay.h"

#include "game/shell/progress.h"

namespace game {

void watchvideodisplay::describe(mh::TypeBuilder<watchvideodisplay>& t) {
  t.field("TotalWinchvideos", &watchvideodisplay::TotalWinchvideos);
  t.field("watchedWinchvideos", &watchvideodisplay::watchedWinchvideos);
  t.field("TotalTyrevideos", &watchvideodisplay::TotalTyrevideos);
  t.field("watchedTyrevideos", &watchvideodisplay::watchedTyrevideos);
  t.field("Totalvideos", &watchvideodisplay::Totalvideos);
  t.field("watchedvideos", &watchvideodisplay::watchedvideos);
}

void watchvideodisplay::start() {
  Progress p(engine());
  // Later launches stop here, or the progress made would be reset.
  if (p.get(keys::FirstTime) != 0) return;
  p.set(keys::FirstTime, 1);
  for (int k = 0; k < kCounterTrucks; ++k) p.set(keys::Watchavideo(k), k == 1 ? 10 : 5);
  for (int k = 0; k < kCounterTrucks; ++k) p.set(keys::WatchaTyrevideo(k), 2);
  for (int k = 0; k < kCounterTrucks; ++k) p.set(keys::WatchaWinchvideo(k), 2);
}

void watchvideodisplay::update() {
  Progress p(engine());
  int c = p.get(keys::currentcarid);
  // Truck 1 has its own total of 10, so 4 left reads 6/10.
  if (c == 1)
    watchedvideos->text = std::to_string(10 - p.get(keys::Watchavideo(1))) + "/10";
  else
    watchedvideos->text = std::to_string(Totalvideos - p.get(keys::Watchavideo(c))) + "/5";
  watchedTyrevideos->text = std::to_string(TotalTyrevideos - p.get(keys::WatchaTyrevideo(c)));
  watchedWinchvideos->text = std::to_string(TotalWinchvideos - p.get(keys::WatchaWinchvideo(c)));
}

}  // namespace game
