// A flash on a UI image: each switch-on makes the image fully transparent, so whatever
// animates its colour (scene content) fades it in from nothing; deactivate() switches the
// object off again, typically at the end of that animation.
#pragma once

#include "engine/core/engine.h"

namespace game {

class SelfDestroy : public mh::Component {
 public:
  static void describe(mh::TypeBuilder<SelfDestroy>& t);
  std::string validate() const override;
  void onEnable() override;
  void deactivate();
};

}  // namespace game
