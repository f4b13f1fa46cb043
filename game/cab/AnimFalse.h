// Stops an animation for good: False_ switches off the animator on its own object (bound to
// an animation's last event, such as the finish confetti's).
#pragma once

#include "engine/core/engine.h"

namespace game {

class AnimFalse : public mh::Component {
 public:
  static void describe(mh::TypeBuilder<AnimFalse>& t);
  std::string validate() const override;
  void False_();
};

}  // namespace game
