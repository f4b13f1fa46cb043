#include "game/tow/mycarscript.h"

#include "game/shell/progress.h"
#include "game/tow/CarSelectionScript.h"
#include "game/tow/InputManagerTraining.h"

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
  int left = Progress(engine()).get(keys::Watchavideo(Carno));
  watchedvideos->text = std::to_string((ten ? 10 : 5) - left) + (ten ? "/10" : "/5");
}

void mycarscript::DisplayUI() {
  Progress p(engine());
  if (p.get(keys::Car(Carno)) == 1) {
    watchavideo->setActive(false);
    // Owned: the video count (still its first value for a truck bought with coins) means nothing.
    if (watchedvideos) watchedvideos->text = "OWNED";
    // The list checks at load that every button's Carno has a name.
    bool chosen = CarSelectionScript::css && Carno < static_cast<int>(CarSelectionScript::css->carnames.size()) &&
                  CarSelectionScript::css->carnames[Carno] == p.get(keys::CarName);
    Selected->setActive(chosen);
  } else {
    watchavideo->setActive(true);
    Selected->setActive(false);
  }
}

void mycarscript::CarSelected() {
  Progress p(engine());
  CarSelectionScript* list = CarSelectionScript::css;
  if (p.get(keys::Car(Carno)) == 1) {
    watchavideo->setActive(false);
    if (list && Carno < static_cast<int>(list->carnames.size())) p.set(keys::CarName, list->carnames[Carno]);
    // An owned truck chosen after a lost wheel drives on.
    if (InputManagerTraining::imt) InputManagerTraining::imt->continuefreeroam();
  } else {
    watchavideo->setActive(true);
    p.set(keys::selectcarno, Carno);
    if (list) list->watchavideomethod();
  }
}

}  // namespace game
