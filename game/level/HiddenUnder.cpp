#include "game/level/HiddenUnder.h"

#include <algorithm>

namespace game {

void HiddenUnder::describe(mh::TypeBuilder<HiddenUnder>& t) {
  t.field("target", &HiddenUnder::target);
  t.field("panels", &HiddenUnder::panels);
}

std::string HiddenUnder::validate() const {
  if (target && target.get() == &gameObject()) return "target: must not be the object HiddenUnder is on";
  return {};
}

bool HiddenUnder::covered() const {
  return std::any_of(panels.begin(), panels.end(),
                     [](const mh::Handle<mh::GameObject>& p) { return p && p->activeInHierarchy(); });
}

// Late, so a panel opened by this frame's finish or fail hides the hints before the frame is drawn.
void HiddenUnder::lateUpdate() {
  if (!target) return;
  bool show = !covered();
  if (target->activeSelf() != show) target->setActive(show);
}

}  // namespace game
