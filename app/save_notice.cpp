#include "app/save_notice.h"

#include "engine/prefs/prefs_system.h"
#include "engine/ui/ui.h"

namespace mh {

void SaveNotice::endFrame() {
  Prefs* system = engine_.findSystem<Prefs>();
  if (!system) return;
  PrefStore& store = system->store();
  const float now = engine_.time().unscaledTime();
  bool sceneChanged = engine_.sceneLoads() != seenLoads_;
  if (sceneChanged) {
    seenLoads_ = engine_.sceneLoads();
    if (store.readOnly()) store.retryWrite();
  }
  // Progress that is not being saved matters most; a note about corrected values comes after.
  std::string why = store.unsavedReason();
  const bool note = why.empty() && !store.playerNote().empty();
  if (note) why = store.playerNote();
  if (why.empty()) {
    if (notice_) engine_.destroy(*notice_);
    notice_ = nullptr;
    text_ = nullptr;
    return;
  }
  if (!notice_ || notice_->destroyed()) {
    show(why);
    sceneChanged = true;
  } else if (text_->text != why) {
    text_->text = why;
    if (note) sceneChanged = true;  // a new note gets its own showing
  }
  // Shown for a while after each scene change, then out of the way of the buttons under it.
  if (sceneChanged) shownUntil_ = now + kShowSeconds;
  notice_->setActive(now < shownUntil_);
  // A note is said once.
  if (note && now >= shownUntil_) store.clearPlayerNote();
}

void SaveNotice::show(const std::string& text) {
  GameObject& root = engine_.createObject("SaveNotice");
  root.keepAcrossScenes();
  Canvas* canvas = root.addComponent<Canvas>();
  canvas->sortOrder = 30000;  // over every scene's UI
  canvas->screenMatchMode = "orient";
  GameObject& bar = engine_.createObject("Bar", &root);
  RectTransform* rect = bar.addComponent<RectTransform>();
  rect->anchorMin = {0, 1, 0};
  rect->anchorMax = {1, 1, 0};
  rect->pivot = {0.5f, 1, 0};
  rect->sizeDelta = {0, 40, 0};
  Image* back = bar.addComponent<Image>();
  back->color = {0.55f, 0.08f, 0.05f, 0.9f};
  back->raycastTarget = false;  // the game under it still takes every touch
  GameObject& label = engine_.createObject("Text", &bar);
  text_ = label.addComponent<Text>();
  text_->text = text;
  text_->fontSize = 22;
  text_->minFontSize = 10;
  notice_ = &root;
}

}  // namespace mh
