// A fail zone of a level (water, mud, a drop): a collider tagged "Player" entering it opens
// the level-failed panel. Nothing is stored.
#pragma once

#include "engine/core/engine.h"

class levelFailed : public mh::Component {
 public:
  static void describe(mh::TypeBuilder<levelFailed>& t);
#if __has_include("engine/physics/collider.h")
  void onTriggerEnter(mh::Collider& other) override;
#endif
  void arrived(mh::GameObject& other);
};
