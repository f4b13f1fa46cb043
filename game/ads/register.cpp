/*
 * Registers the ad components with the engine's registry, each under a string spelled exactly like
 * its class, so a component added to this list needs both its include and a line here.
 */
#include "game/ads/register.h"

#include "game/ads/AdOverlay.h"
#include "game/ads/ConsentCard.h"
#include "game/ads/ParvoDemoScript.h"
#include "game/ads/VideoWaitLook.h"
#include "game/ads/crosspromoScript.h"
#include "game/ads/rateGamePopup.h"
#include "game/ads/vantaadsdisplay1.h"
#include "game/ads/vantaadsdisplay2.h"

namespace game {

void registerAds(mh::Registry& r) {
  r.add<ParvoDemoScript>("ParvoDemoScript");
  r.add<vantaadsdisplay1>("vantaadsdisplay1");
  r.add<vantaadsdisplay2>("vantaadsdisplay2");
  r.add<rateGamePopup>("rateGamePopup");
  r.add<crosspromoScript>("crosspromoScript");
  r.add<AdOverlay>("AdOverlay");
  r.add<ConsentCard>("ConsentCard");
  r.add<VideoWaitLook>("VideoWaitLook");
}

}  // namespace game
