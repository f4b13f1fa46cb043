// The level's rate popup: a row of stars. A press lights that star and every star before it;
// the fourth star or a higher one offers the store page (continuerate), a lower one thanks
// the player (okthanks). The level controller shows and hides the popup.
#pragma once

#include <vector>

#include "engine/core/engine.h"

namespace game {

class rateGamePopup : public mh::Component {
 public:
  static constexpr int kStoreOfferStar = 3;  // zero-based: the fourth star

  std::vector<mh::GameObject*> stars_glow;
  std::vector<mh::GameObject*> Stars_blank;
  mh::GameObject* continuerate = nullptr;
  mh::GameObject* okthanks = nullptr;

  static void describe(mh::TypeBuilder<rateGamePopup>& t);
  std::string validate() const override;
  void start() override;

  void clickonstar(int starno);
};

}  // namespace game
