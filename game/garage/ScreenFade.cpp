/*
 * Adds up frame time from the moment the object is enabled and scales the image's alpha by it.
 * onEnable saves the opacity that update restores just before hiding, so the next showing starts
 * at full strength.
 */
#include "game/garage/ScreenFade.h"

#include <algorithm>

#include "engine/ui/ui.h"

namespace game {

void ScreenFade::onEnable() {
  shown_ = 0;
  if (auto* img = gameObject().getComponent<mh::Image>()) alpha_ = img->color.a;
}

void ScreenFade::setAlpha(float a) {
  if (auto* img = gameObject().getComponent<mh::Image>()) img->color.a = a;
}

void ScreenFade::update() {
  shown_ += engine().time().deltaTime();
  if (shown_ >= hold + fade) {
    setAlpha(alpha_);
    gameObject().setActive(false);
    return;
  }
  // With the defaults, 1.05 seconds gives (1.05 - 0.9) / 0.3 = 0.5, half the opacity; during the
  // hold the ratio is negative and clamps to 0.
  float k = fade > 0 ? std::clamp((shown_ - hold) / fade, 0.0f, 1.0f) : 0.0f;
  setAlpha(alpha_ * (1 - k));
}

}  // namespace game
