// The question of the first launch: may the ads be chosen from what the networks know of the
// player? It lives on the kept ad manager, so it is there before the manager's first frame. While
// the stored answer is missing (or is not one the card gives) the card covers the screen and
// takes every touch below it, and the ad layer holds every request; YES and NO store the answer
// and hand it to the ad layer, which then sends what it held. The stored answer is handed over
// again whenever it changes (the PRIVACY page), and an erased save brings the card back.
#pragma once

#include "engine/core/engine.h"

namespace game {

class ConsentCard : public mh::Component {
 public:
  mh::Handle<mh::GameObject> card;  // shown while the answer is missing

  static void describe(mh::TypeBuilder<ConsentCard>& t);
  void awake() override;
  void update() override;
  void yes();
  void no();

 private:
  void answer(int personalised);
  void sync();
};

}  // namespace game
