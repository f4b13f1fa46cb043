#include "engine/render/animator.h"

#include <algorithm>

namespace mh {

void Animator::describe(TypeBuilder<Animator>& t) {
  t.field("states", &Animator::states);
  t.field("state", &Animator::state);
  t.field("layer", &Animator::layer);
  t.field("normalizedTime", &Animator::normalizedTime);
  t.field("poseOffset", &Animator::poseOffset);
}

void Animator::awake() { rest_ = transform().localPosition(); }

void Animator::play(const std::string& stateName, int layerIndex, float t) {
  if (std::find(states.begin(), states.end(), stateName) == states.end()) {
    engine().log().warning("Animator on " + gameObject().path() + " has no state " + stateName);
    return;
  }
  state = stateName;
  layer = layerIndex;
  normalizedTime = std::clamp(t, 0.0f, 1.0f);
  if (poseOffset.x != 0 || poseOffset.y != 0 || poseOffset.z != 0)
    transform().setLocalPosition(rest_ + poseOffset * normalizedTime);
}

void registerAnimatorComponents(Registry& r) { r.add<Animator>("Animator"); }

}  // namespace mh
