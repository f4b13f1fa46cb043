// Blow-off sounds: each call of blowoffsoundplay plays the next clip of the list through the
// object's audio source, wrapping round. The scene binds the call to the event that should
// sound (a ThrottleLift on the truck: the throttle let go at high revs).
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace game {

class blowoffsoundscirpt : public mh::Component {
 public:
  std::vector<std::string> blowoffsounds;  // clip names, in play order
  int i = 0;                               // the clip played last

  static void describe(mh::TypeBuilder<blowoffsoundscirpt>& t);
  std::string validate() const override;
  void blowoffsoundplay();
};

}  // namespace game
