// Turns taps on winch points (objects tagged "winchtag") into pulls of the tap-to-pull
// winch: one camera ray of 100 units per press of pointer button 0. Outside "New Tuning"
// the current truck must own a winch ("CarWinch" + "currentcarid"), else the registry shows
// its no-winch notice.
#pragma once

#include "engine/core/engine.h"

namespace game {

class winchSelect : public mh::Component {
 public:
  static constexpr float kRay = 100.0f;

  static void describe(mh::TypeBuilder<winchSelect>& t);
  void update() override;
};

}  // namespace game
