/*
 * Reads the store again on each update, so a changed volume reaches the listener without any other
 * call.
 */
#include "game/cab/Audioenable.h"

#include <cmath>
#include <limits>

#include "engine/audio/audio.h"
#include "game/shell/progress.h"

namespace game {

float Audioenable::listenerVolumeFromStore(mh::Engine& engine) {
  Progress p(engine);
  if (!p.has(keys::Soundvolume)) return 0;
  // The NaN default marks a stored value that yields no number, so it is not mistaken for a stored
  // 0.
  float v = mh::prefs(engine).getFloat(keys::Soundvolume.text, std::numeric_limits<float>::quiet_NaN());
  if (std::isnan(v)) return 1;
  return mh::clamp01(v);
}

void Audioenable::update() { mh::setListenerVolume(engine(), listenerVolumeFromStore(engine())); }

}  // namespace game
