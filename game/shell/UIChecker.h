// Keeps its scene object (its root, with all children) alive across every later scene load.
// Nothing removes duplicates: a scene that brings another UIChecker keeps that one too.
#pragma once

#include "engine/core/engine.h"

namespace game {

class UIChecker : public mh::Component {
 public:
  static void describe(mh::TypeBuilder<UIChecker>&) {}
  void start() override { gameObject().keepAcrossScenes(); }
};

}  // namespace game
