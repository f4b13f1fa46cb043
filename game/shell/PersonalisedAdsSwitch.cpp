#include "game/shell/PersonalisedAdsSwitch.h"

#include "engine/services/ad_networks.h"
#include "game/shell/progress.h"

namespace game {

void PersonalisedAdsSwitch::describe(mh::TypeBuilder<PersonalisedAdsSwitch>& t) { describeSwitch(t, "toggle"); }

// An answer the consent card never gives (not asked yet) reads ON, as YES would.
// An answer the consent card never gives (not asked yet) reads ON, as YES would.
int PersonalisedAdsSwitch::state() { return Progress(engine()).get(keys::adsPersonalised) != 0 ? 1 : 0; }

void PersonalisedAdsSwitch::setState(int state) {
  Progress(engine()).set(keys::adsPersonalised, state);
  mh::adNetworks(engine()).setConsent(state != 0 ? mh::AdConsent::Personalised : mh::AdConsent::NonPersonalised);
}

}  // namespace game
