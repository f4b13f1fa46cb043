/*
 * Polls the ad display every frame and repaints the button only when the waiting state flips. The
 * calls to show therefore come in pairs: the true one saves the label text and colour that the
 * later false one writes back.
 */
#include "game/ads/VideoWaitLook.h"

#include "engine/ui/ui.h"
#include "game/ads/vantaadsdisplay1.h"

namespace game {

void VideoWaitLook::describe(mh::TypeBuilder<VideoWaitLook>& t) { t.field("waitingText", &VideoWaitLook::waitingText); }

void VideoWaitLook::update() {
  const vantaadsdisplay1* second = mh::findComponentOn<vantaadsdisplay1>(engine().findWithTag("vantaads"));
  const bool now = second && second->waitingForNetwork();
  // A repeated show(true) would save the waiting text and the dimmed colour as if they were the
  // originals.
  if (now != waiting_) show(now);
}

void VideoWaitLook::onDisable() {
  if (waiting_) show(false);
}

void VideoWaitLook::show(bool waiting) {
  waiting_ = waiting;
  mh::Text* label = nullptr;
  for (int i = 0; i < transform().childCount() && !label; ++i) label = transform().child(i).getComponent<mh::Text>();
  mh::Image* image = gameObject().getComponent<mh::Image>();
  if (waiting) {
    if (label) {
      savedText_ = label->text;
      label->text = waitingText;
    }
    if (image) {
      savedColor_ = image->color;
      image->color = {savedColor_.r * 0.55f, savedColor_.g * 0.55f, savedColor_.b * 0.55f, savedColor_.a};
    }
  } else {
    if (label) label->text = savedText_;
    if (image) image->color = savedColor_;
  }
}

}  // namespace game
