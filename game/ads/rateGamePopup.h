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

  std::vector<mh::Handle<mh::GameObject>> stars_glow;
  std::vector<mh::Handle<mh::GameObject>> Stars_blank;
  mh::Handle<mh::GameObject> continuerate;
  mh::Handle<mh::GameObject> okthanks;

  static void describe(mh::TypeBuilder<rateGamePopup>& t);
  std::string validate() const override;
  void start() override;

  void clickonstar(int starno);
};

}  // namespace game
