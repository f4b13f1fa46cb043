// A stretch of the level that muddies or washes a truck: while a truck is in its trigger, the
// zone calls the truck's mudtextureScript once a physics step, "NormaltoMud" in mud and
// "MudtoNormal" in water, however many of the truck's colliders are inside.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace game {

class mudtextureScript;

class MudZone : public mh::Component {
 public:
  std::string operation = "NormaltoMud";  // or "MudtoNormal"

  static void describe(mh::TypeBuilder<MudZone>& t);
  std::string validate() const override;
  void fixedUpdate() override;
  void onTriggerStay(mh::Collider& other) override;

 private:
  std::vector<const mudtextureScript*> calledThisStep_;  // compared only, never followed
};

}  // namespace game
