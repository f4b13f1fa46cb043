#include "game/garage/watchvideodisplay.h"

#include "engine/prefs/prefs_system.h"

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
  mh::PrefStore& p = mh::prefs(engine());
  if (p.getInt("FirstTime") != 0) return;
  p.setInt("FirstTime", 1);
  for (int k = 0; k < kCounterTrucks; ++k) p.setInt(mh::carKey("Watchavideo", k), k == 1 ? 10 : 5);
  for (int k = 0; k < kCounterTrucks; ++k) p.setInt(mh::carKey("WatchaTyrevideo", k), 2);
  for (int k = 0; k < kCounterTrucks; ++k) p.setInt(mh::carKey("WatchaWinchvideo", k), 2);
}

void watchvideodisplay::update() {
  mh::PrefStore& p = mh::prefs(engine());
  int c = p.getInt("currentcarid");
  if (c == 1)
    watchedvideos->text = std::to_string(10 - p.getInt("Watchavideo1")) + "/10";
  else
    watchedvideos->text = std::to_string(Totalvideos - p.getInt(mh::carKey("Watchavideo", c))) + "/5";
  watchedTyrevideos->text = std::to_string(TotalTyrevideos - p.getInt(mh::carKey("WatchaTyrevideo", c)));
  watchedWinchvideos->text = std::to_string(TotalWinchvideos - p.getInt(mh::carKey("WatchaWinchvideo", c)));
}

}  // namespace game
