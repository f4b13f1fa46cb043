/*
 * Turns off the Animator on its own object; validate reports a missing one, since False_ uses the
 * pointer without a check.
 */
#include "game/cab/AnimFalse.h"

#include "engine/render/animator.h"

namespace game {

void AnimFalse::describe(mh::TypeBuilder<AnimFalse>& t) { t.action("False_", &AnimFalse::False_); }

std::string AnimFalse::validate() const {
  if (!gameObject().getComponent<mh::Animator>()) return "the object has no Animator to switch off";
  return {};
}

void AnimFalse::False_() { gameObject().getComponent<mh::Animator>()->setEnabled(false); }

}  // namespace game
