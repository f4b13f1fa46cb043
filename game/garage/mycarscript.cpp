/*
 * Runs one truck's button in the selection list, choosing between two states by the stored "Car"
 * value for its Carno. At 1 the truck can be picked, and its name goes to "CarName"; otherwise the
 * button offers a video and hands over to the list. The list is reached through the static
 * CarSelectionScript::css, which is tested for null before use.
 */
#include "game/garage/mycarscript.h"

#include "engine/prefs/prefs_system.h"
#include "game/garage/CarSelectionScript.h"

namespace game {

void mycarscript::describe(mh::TypeBuilder<mycarscript>& t) {
  t.field("watchavideo", &mycarscript::watchavideo);
  t.field("Selected", &mycarscript::Selected);
  t.field("Carno", &mycarscript::Carno);
  t.field("watchedvideos", &mycarscript::watchedvideos);
  t.action("CarSelected", &mycarscript::CarSelected);
  t.action("displayvideotext", &mycarscript::displayvideotext);
  t.action("DisplayUI", &mycarscript::DisplayUI);
}

std::string mycarscript::validate() const { return Carno < 0 ? "Carno: a car index is never negative" : ""; }

void mycarscript::displayvideotext() {
  bool ten = Carno == 1;
  // The stored counter is taken off the total: 2 stored shows "8/10" for Carno 1 and "3/5" for
  // another truck.
  int left = mh::prefs(engine()).getInt(mh::carKey("Watchavideo", Carno));
  watchedvideos->text = std::to_string((ten ? 10 : 5) - left) + (ten ? "/10" : "/5");
}

void mycarscript::DisplayUI() {
  mh::PrefStore& p = mh::prefs(engine());
  if (p.getInt(mh::carKey("Car", Carno)) == 1) {
    watchavideo->setActive(false);
    // The list checks at load that every button's Carno has a name.
    bool chosen = CarSelectionScript::css && Carno < static_cast<int>(CarSelectionScript::css->carnames.size()) &&
                  CarSelectionScript::css->carnames[Carno] == p.getString("CarName");
    Selected->setActive(chosen);
  } else {
    watchavideo->setActive(true);
    Selected->setActive(false);
  }
}

void mycarscript::CarSelected() {
  mh::PrefStore& p = mh::prefs(engine());
  CarSelectionScript* list = CarSelectionScript::css;
  if (p.getInt(mh::carKey("Car", Carno)) == 1) {
    watchavideo->setActive(false);
    // The training controller's continuefreeroam() resumes driving here once it is in.
    if (list && Carno < static_cast<int>(list->carnames.size())) p.setString("CarName", list->carnames[Carno]);
  } else {
    watchavideo->setActive(true);
    // Stored before the list's method is called, so the truck the video is for is already on
    // record when that method runs.
    p.setInt("selectcarno", Carno);
    if (list) list->watchavideomethod();
  }
}

}  // namespace game
