/*
 * Treats a skipped video like a finished one; a failed one leaves the flag armed. The ad manager
 * is looked up by tag when the result arrives, so its videoenable counts as it stands then, not as
 * it stood when the video started.
 */
#include "game/ads/vantaadsdisplay2.h"

#include "game/ads/ParvoDemoScript.h"

namespace game {

void vantaadsdisplay2::describe(mh::TypeBuilder<vantaadsdisplay2>& t) {
  t.field("addisp", static_cast<bool vantaadsdisplay2::*>(&vantaadsdisplay2::addisp));
  t.action("freecoins", &vantaadsdisplay2::freecoins);
  t.action("Loadads", &vantaadsdisplay2::Loadads);
}

void vantaadsdisplay2::start() {
  gameObject().keepAcrossScenes();
  try {
    initializeNetwork();
  } catch (const std::exception& e) {
    engine().log().info(std::string("second network not initialised: ") + e.what());
  }
}

void vantaadsdisplay2::HandleAdResult(mh::ShowResult result) {
  if (result == mh::ShowResult::Failed || !addisp) return;
  // Cleared before the scene test, so a result outside "New Tuning" uses up the armed grant.
  addisp = false;
  try {
    initializeNetwork();
  } catch (const std::exception&) {
  }
  if (engine().sceneName() != "New Tuning") return;
  ParvoDemoScript* ads = mh::findComponentOn<ParvoDemoScript>(engine().findWithTag("ads"));
  if (ads && ads->videoenable) ParvoDemoScript::grantTrainingVideo(engine());
}

}  // namespace game
