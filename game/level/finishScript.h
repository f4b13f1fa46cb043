// The level's finish trigger. A collider tagged "Player" entering it opens the level-complete
// panel, opens the rate popup after level 2, and unlocks the next level when the finished
// level is the highest unlocked one ("HighLev" never passes 100). The level goes on behind
// the panel; every entry runs the sequence again. Each time it is switched on it has the ad
// manager load the interstitials; each arrival asks the second network for a video.
// Nothing is paid here: the coins change only in the garage.
#pragma once

#include "engine/core/engine.h"

namespace game {

class finishScript : public mh::Component {
 public:
  static constexpr int kRateLevel = 2;
  static constexpr int kLastUnlock = 100;

  static void describe(mh::TypeBuilder<finishScript>& t);
  void onEnable() override;
  void onTriggerEnter(mh::Collider& other) override;
  // The entry of `other`'s object, whatever collider it came through.
  void arrived(mh::GameObject& other);
};

}  // namespace game
