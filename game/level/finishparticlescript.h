// The finish area's effects: hidden at the first frame, shown when the truck's hitch
// collider (the object named "COLL") enters the area, whatever its tag. They stay on.
#pragma once

#include <vector>

#include "engine/core/engine.h"

namespace game {

class finishparticlescript : public mh::Component {
 public:
  std::vector<mh::Handle<mh::GameObject>> partical;

  static constexpr const char* kHitchName = "COLL";

  static void describe(mh::TypeBuilder<finishparticlescript>& t);
  std::string validate() const override;
  void start() override;
  void onTriggerEnter(mh::Collider& other) override;
  void arrived(mh::GameObject& other);
};

}  // namespace game
