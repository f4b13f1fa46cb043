// The second network's "rewardedVideo" placement: stands in for the first network's rewarded
// video. A video watched to the end grants what the reward tag names in "Main", or the
// training car list's video count in "New Tuning"; a skipped one grants nothing.
#pragma once

#include "game/ads/SecondNetworkDisplay.h"

namespace game {

class vantaadsdisplay1 : public SecondNetworkDisplay {
 public:
  static void describe(mh::TypeBuilder<vantaadsdisplay1>& t);
  void start() override;
  void HandleAdResult(mh::ShowResult result) override;

 protected:
  const char* placement() const override { return "rewardedVideo"; }
};

}  // namespace game
