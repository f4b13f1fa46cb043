// The settings screen's volume slider: it starts at the stored master volume, and every frame
// its value is stored as "Soundvolume" and the listener follows the stored value, so a move is
// heard in the same frame.
#pragma once

#include "engine/core/engine.h"
#include "engine/ui/ui.h"

namespace game {

class soundSettingsScript : public mh::Component {
 public:
  mh::Handle<mh::Slider> volumeslider;

  static void describe(mh::TypeBuilder<soundSettingsScript>& t);
  void start() override;
  void update() override;
};

}  // namespace game
