// The ad manager (on the object tagged "ads", kept across scenes). For now only its reward
// tag: what the next earned rewarded video grants ("winch", "carmodify", "chaintyre",
// "coins", "upgradecar" or "getcar"). It has no value until a garage button sets one and is
// never cleared during a run.
#pragma once

#include <string>

#include "engine/core/engine.h"

namespace game {

class ParvoDemoScript : public mh::Component {
 public:
  static inline std::string fromvideo;
};

}  // namespace game
