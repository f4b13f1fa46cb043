/*
 * Keeps the list of truck buttons up to date and handles the videos that unlock a truck. A press
 * marks the request on the ad script and shows the ad; the reward arrives separately through
 * watchedvideo(), which finds the truck by the stored selectcarno, not by an argument.
 */
#include "game/tow/CarSelectionScript.h"

#include "game/ads/ParvoDemoScript.h"
#include "game/shell/progress.h"
#include "game/tow/mycarscript.h"

namespace game {

CarSelectionScript* CarSelectionScript::css = nullptr;

void CarSelectionScript::describe(mh::TypeBuilder<CarSelectionScript>& t) {
  t.staticInstance("css", &CarSelectionScript::css);
  t.field("carnames", &CarSelectionScript::carnames);
  t.field("mycars", &CarSelectionScript::mycars);
  t.action("watchavideomethod", &CarSelectionScript::watchavideomethod);
  t.action("watchedvideo", &CarSelectionScript::watchedvideo);
}

// Carno indexes carnames from zero: with three names, 2 passes while 3 and -1 are reported. The
// first bad car ends the check.
std::string CarSelectionScript::validate() const {
  // Each button names its truck through carnames; a short list is a scene error.
  for (const auto& car : mycars)
    if (car->Carno < 0 || car->Carno >= static_cast<int>(carnames.size()))
      return "carnames: no name for car " + std::to_string(car->Carno) + " of " + car->gameObject().path();
  return {};
}

void CarSelectionScript::start() { css = this; }

void CarSelectionScript::onDestroy() {
  // An instance that has since taken over css must not be cleared by an older one going away.
  if (css == this) css = nullptr;
}

void CarSelectionScript::update() {
  for (const auto& car : mycars) {
    car->displayvideotext();
    car->DisplayUI();
  }
}

void CarSelectionScript::watchavideomethod() {
  ParvoDemoScript* ads = mh::findComponentOn<ParvoDemoScript>(engine().findWithTag("ads"));
  if (!ads) return;
  ads->videoenable = true;
  ads->oncefromtuning = true;
  ads->ShowInterstitial();
}

// Counts down to the unlock: a stored 3 becomes 2, then 1, and the next video sets the truck's Car
// key to 1. The counter itself stays at 1, so a further call only writes the same unlock again.
void CarSelectionScript::watchedvideo() {
  Progress p(engine());
  int k = p.get(keys::selectcarno);
  Key<int> counter = keys::Watchavideo(k);
  int n = p.get(counter);
  if (n > 1)
    p.set(counter, n - 1);
  else
    p.set(keys::Car(k), 1);
}

}  // namespace game
