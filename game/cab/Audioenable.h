// Holds the listener at the stored master volume, every frame, wherever it is placed.
#pragma once

#include "engine/core/engine.h"

namespace game {

class Audioenable : public mh::Component {
 public:
  // What the listener takes for the stored "Soundvolume": 0 while nothing is stored (before
  // the menu's first-run initialisation: silent), a stored number limited to 0..1, and the
  // first-run value 1 for a value that is no number (NaN, or a text in a damaged save). The
  // store itself is left as it is.
  static float listenerVolumeFromStore(mh::Engine& engine);
  void update() override;
};

}  // namespace game
