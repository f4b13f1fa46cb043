// The two tilt gauges of the HUD: every frame the side gauge turns by the truck's roll and
// the front gauge by its pitch, both about the screen's axis.
#pragma once

#include "engine/core/engine.h"
#include "engine/ui/ui.h"

namespace game {

class InclinometerScript : public mh::Component {
 public:
  mh::Handle<mh::GameObject> player;
  mh::Handle<mh::RectTransform> siderectTransform;
  mh::Handle<mh::RectTransform> frontrecttransform;
  bool incline = false;  // the gauges move only while set; set at the first frame

  static void describe(mh::TypeBuilder<InclinometerScript>& t);
  void checkgame();
  void start() override;
  void update() override;
};

}  // namespace game
