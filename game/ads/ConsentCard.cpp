/*
 * Derives the consent from the stored answer and passes it to the ad layer and to the card's
 * visibility. The buttons only write the store and then run the same sync that awake and every
 * update run, so the store stays the single source for both.
 */
#include "game/ads/ConsentCard.h"

#include "engine/services/ad_networks.h"
#include "game/shell/progress.h"

namespace game {

void ConsentCard::describe(mh::TypeBuilder<ConsentCard>& t) {
  t.field("card", &ConsentCard::card);
  t.action("yes", &ConsentCard::yes);
  t.action("no", &ConsentCard::no);
}

// Before any first frame of the scene: the ad manager's start-up requests find the answer
// unknown and wait.
void ConsentCard::awake() { sync(); }
void ConsentCard::update() { sync(); }

void ConsentCard::yes() { answer(1); }
void ConsentCard::no() { answer(0); }

void ConsentCard::answer(int personalised) {
  Progress(engine()).set(keys::adsPersonalised, personalised);
  engine().log().info(std::string("consent card: personalised ads ") + (personalised ? "yes" : "no"));
  sync();
}

void ConsentCard::sync() {
  const int stored = Progress(engine()).get(keys::adsPersonalised);
  const mh::AdConsent want = stored == 1   ? mh::AdConsent::Personalised
                             : stored == 0 ? mh::AdConsent::NonPersonalised
                                           : mh::AdConsent::Unknown;
  mh::AdNetworks& nets = mh::adNetworks(engine());
  // This runs every frame, so the ad layer is told only when its consent differs from the stored
  // one.
  if (nets.consent() != want) nets.setConsent(want);
  if (card) card->setActive(want == mh::AdConsent::Unknown);
}

}  // namespace game
