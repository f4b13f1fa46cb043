/*
 * Shows a rating by switching pairs of objects: entry i of the lit list and entry i of the blank
 * list stand for the same star, and after start or a press one of each pair is on and the other
 * off. Start hides both answers; each press then picks one of them.
 */
#include "game/ads/rateGamePopup.h"

namespace game {

void rateGamePopup::describe(mh::TypeBuilder<rateGamePopup>& t) {
  t.field("stars_glow", &rateGamePopup::stars_glow);
  t.field("Stars_blank", &rateGamePopup::Stars_blank);
  t.field("continuerate", &rateGamePopup::continuerate);
  t.field("okthanks", &rateGamePopup::okthanks);
  t.action("clickonstar", &rateGamePopup::clickonstar);
}

std::string rateGamePopup::validate() const {
  // Every lit star has its blank twin, so a press can never step past the blank list.
  if (Stars_blank.size() < stars_glow.size())
    return "Stars_blank: " + std::to_string(Stars_blank.size()) + " blank stars for " +
           std::to_string(stars_glow.size()) + " lit ones";
  for (size_t i = 0; i < stars_glow.size(); ++i)
    if (!stars_glow[i] || !Stars_blank[i]) return "stars_glow / Stars_blank: star " + std::to_string(i) + " is unset";
  return {};
}

void rateGamePopup::start() {
  continuerate->setActive(false);
  okthanks->setActive(false);
  for (size_t i = 0; i < stars_glow.size(); ++i) {
    stars_glow[i]->setActive(false);
    Stars_blank[i]->setActive(true);
  }
}

// starno counts from zero: 2 lights stars 0 to 2 and shows okthanks, 3 lights a fourth and shows
// continuerate.
void rateGamePopup::clickonstar(int starno) {
  engine().log().info(std::to_string(starno));
  bool offer = starno >= kStoreOfferStar;
  continuerate->setActive(offer);
  okthanks->setActive(!offer);
  for (const auto& s : stars_glow) s->setActive(false);
  for (size_t i = 0; i < stars_glow.size(); ++i) {
    // The signed comparison lets a negative starno light nothing; as a size_t it would become huge
    // and light every star.
    bool lit = static_cast<long long>(i) <= starno;
    stars_glow[i]->setActive(lit);
    Stars_blank[i]->setActive(!lit);
  }
}

}  // namespace game
