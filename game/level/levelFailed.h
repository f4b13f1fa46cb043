// A fail zone of a level (water, mud, a drop): a collider tagged "Player" entering it opens
// the level-failed panel. Nothing is stored.
#pragma once

#include "engine/core/engine.h"

namespace game {

class levelFailed : public mh::Component {
 public:
  static void describe(mh::TypeBuilder<levelFailed>& t);
  void onTriggerEnter(mh::Collider& other) override;
  void arrived(mh::GameObject& other);
};

}  // namespace game
