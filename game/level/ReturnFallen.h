// A fail zone's catch for loose things: an object carrying Set_fallPos that falls into the
// zone (a log knocked off a ledge into a pool or off the world) is switched off and on again,
// so its Set_fallPos puts it back where it first lay, and its body is left there at rest
// (a body still falling as fast as it went in would drop straight off its ledge again).
// The zone's own trigger says what falls in; the truck is the level's business, not this.
#pragma once

#include <vector>

#include "engine/core/engine.h"

namespace game {

class ReturnFallen : public mh::Component {
 public:
  static void describe(mh::TypeBuilder<ReturnFallen>& t);
  void onTriggerEnter(mh::Collider& other) override;
  void fixedUpdate() override;

 private:
  // Switched off and on outside the physics callback that reported them.
  std::vector<mh::Handle<mh::GameObject>> fallen_;
};

}  // namespace game
