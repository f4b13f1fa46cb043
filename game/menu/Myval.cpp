/*
 * Locks or opens one level button by comparing its number with the stored highest level, and
 * passes a tap on to the menu.
 */
#include "game/menu/Myval.h"

#include "game/menu/manager_Ui.h"
#include "game/shell/progress.h"

namespace game {

void Myval::describe(mh::TypeBuilder<Myval>& t) {
  t.field("MyLevNum", &Myval::MyLevNum);
  t.action("Play_lev", &Myval::Play_lev);
}

std::string Myval::validate() const {
  // Children count from 0, so child 1 needs at least two of them.
  if (gameObject().transform().childCount() <= kLockChild) return "the level button needs its lock mark as child 1";
  return {};
}

void Myval::onEnable() {
  if (gameObject().transform().childCount() <= kLockChild) return;
  // With HighLev 5, button 5 is open and 6 is locked.
  bool locked = Progress(engine()).get(keys::HighLev) < MyLevNum;
  gameObject().transform().child(kLockChild).setActive(locked);
}

void Myval::Play_lev() {
  Progress store(engine());
  // The lock mark is only a picture; this test is what stops the tap.
  if (store.get(keys::HighLev) < MyLevNum) return;
  mh::GameObject* menu = engine().findWithTag("Main");
  if (auto* ui = mh::findComponentOn<manager_Ui>(menu)) {
    ui->Loading_();
  } else {
    engine().log().warning("Myval: no menu object tagged Main with a manager_Ui");
  }
  store.set(keys::CurLev, MyLevNum);
}

}  // namespace game
