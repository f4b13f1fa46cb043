// Beside the garage controller on the menu object: the turntable's truck wearing its chained
// tyres. The garage hides the shown truck's display object while its chains are owned and
// equipped; this puts the same truck with its chains there instead, one display per car
// index. It decides in the late phase, after every click, reward and delayed truck switch of
// the frame, so the turntable is never drawn empty or with two trucks on it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace game {

class ChainedTruckDisplay : public mh::Component {
 public:
  std::vector<mh::Handle<mh::GameObject>> chaineddisplays;  // by car index, as the garage's trucks

  static void describe(mh::TypeBuilder<ChainedTruckDisplay>& t) {
    t.field("chaineddisplays", &ChainedTruckDisplay::chaineddisplays);
  }
  std::string validate() const override;
  void lateUpdate() override;
};

}  // namespace game
