/*
 * Clears the armed flag on the first finished result, then picks the grant by the scene running
 * when that result arrives, not the one in which the video was asked for.
 */
#include "game/ads/vantaadsdisplay1.h"

#include "game/ads/ParvoDemoScript.h"

namespace game {

void vantaadsdisplay1::describe(mh::TypeBuilder<vantaadsdisplay1>& t) {
  // addisp belongs to the base class, so its address has the base's member-pointer type; the cast
  // turns it into the type for this class.
  t.field("addisp", static_cast<bool vantaadsdisplay1::*>(&vantaadsdisplay1::addisp));
  t.action("freecoins", &vantaadsdisplay1::freecoins);
  t.action("Loadads", &vantaadsdisplay1::Loadads);
}

void vantaadsdisplay1::start() {
  try {
    initializeNetwork();
  } catch (const std::exception&) {
    // Without the network this placement shows nothing; freecoins tries again.
  }
}

void vantaadsdisplay1::HandleAdResult(mh::ShowResult result) {
  if (result != mh::ShowResult::Finished || !addisp) return;
  addisp = false;
  try {
    initializeNetwork();
  } catch (const std::exception&) {
  }
  const std::string& scene = engine().sceneName();
  if (scene == "Main") ParvoDemoScript::grantTaggedReward(engine());
  if (scene == "New Tuning") ParvoDemoScript::grantTrainingVideo(engine());
}

}  // namespace game
