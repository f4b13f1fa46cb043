/*
 * Keeps a list of truck buttons up to date by telling each one to redraw itself every frame, and
 * turns watched videos into an owned truck. The reward path reads and writes stored preferences
 * only, so a change reaches the buttons on a later redraw.
 */
#include "game/garage/CarSelectionScript.h"

#include "engine/prefs/prefs_system.h"
#include "game/garage/mycarscript.h"

namespace game {

CarSelectionScript* CarSelectionScript::css = nullptr;

void CarSelectionScript::describe(mh::TypeBuilder<CarSelectionScript>& t) {
  t.field("carnames", &CarSelectionScript::carnames);
  t.field("mycars", &CarSelectionScript::mycars);
  t.action("watchavideomethod", &CarSelectionScript::watchavideomethod);
  t.action("watchedvideo", &CarSelectionScript::watchedvideo);
}

std::string CarSelectionScript::validate() const {
  // Each button names its truck through carnames; a short list is a scene error.
  for (const mycarscript* car : mycars)
    if (car->Carno < 0 || car->Carno >= static_cast<int>(carnames.size()))
      return "carnames: no name for car " + std::to_string(car->Carno) + " of " + car->gameObject().path();
  return {};
}

void CarSelectionScript::start() { css = this; }

// Cleared only while it still points here, so an instance that started later keeps its place.
void CarSelectionScript::onDestroy() {
  if (css == this) css = nullptr;
}

void CarSelectionScript::update() {
  for (mycarscript* car : mycars) {
    car->displayvideotext();
    car->DisplayUI();
  }
}

void CarSelectionScript::watchavideomethod() {
  mh::GameObject* ads = engine().findWithTag("ads");
  if (!ads) return;
  // With the ad layer in: set its videoenable and oncefromtuning, then ShowInterstitial().
}

// Works on the stored selected truck. A counter of 3 goes to 2, then 1, and the third video sets
// the truck's own key to 1 and leaves the counter at 1.
void CarSelectionScript::watchedvideo() {
  mh::PrefStore& p = mh::prefs(engine());
  int k = p.getInt("selectcarno");
  std::string counter = mh::carKey("Watchavideo", k);
  int n = p.getInt(counter);
  if (n > 1)
    p.setInt(counter, n - 1);
  else
    p.setInt(mh::carKey("Car", k), 1);
}

}  // namespace game
