// The second network's "video" placement: stands in for the first network's interstitials.
// It keeps the "vantaads" object across scenes. Its result (skipped or finished) grants only
// in "New Tuning", and only while the ad manager counts interstitials as watched videos.
#pragma once

#include "game/ads/SecondNetworkDisplay.h"

namespace game {

class vantaadsdisplay2 : public SecondNetworkDisplay {
 public:
  static void describe(mh::TypeBuilder<vantaadsdisplay2>& t);
  void start() override;
  void HandleAdResult(mh::ShowResult result) override;

 protected:
  const char* placement() const override { return "video"; }
};

}  // namespace game
