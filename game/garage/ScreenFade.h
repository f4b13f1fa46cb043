// A cover that ends its own display: shown, it stays opaque for `hold` seconds of scaled time,
// fades out over `fade` seconds and hides its object. The garage's black screen uses it, since
// the garage shows the cover on each truck switch and never hides it.
#pragma once

#include "engine/core/engine.h"

namespace game {

class ScreenFade : public mh::Component {
 public:
  float hold = 0.9f;
  float fade = 0.3f;

  static void describe(mh::TypeBuilder<ScreenFade>& t) {
    t.field("hold", &ScreenFade::hold);
    t.field("fade", &ScreenFade::fade);
  }
  void onEnable() override;
  void update() override;

 private:
  float shown_ = 0;
  float alpha_ = 1;  // the image's own opacity, restored for the next showing
  void setAlpha(float a);
};

}  // namespace game
