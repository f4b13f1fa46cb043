/*
 * Button presses become calls on the scene's Winch, and in level 0 they also step a tutorial
 * through its hints. winchcheck() flips `check` and goes to Startwinch() or stopwinch();
 * callonclick() gives the accelerate hint once an anchor is out, and acaccelratehanddisable()
 * turns the player back to the button. `session1` picks the pass and is advanced by stopwinch(),
 * while the take flags let a hint appear once only. Both start and stop reach the Winch through
 * winch(), which returns null when its object is gone.
 */
#include "game/winch/WinchUI.h"

#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "game/shell/progress.h"
#include "game/winch/Winch.h"

namespace game {

WinchUI* WinchUI::wu = nullptr;

void WinchUI::describe(mh::TypeBuilder<WinchUI>& t) {
  t.staticInstance("wu", &WinchUI::wu);
  t.field("winchGameobject", &WinchUI::winchGameobject).optional();
  t.field("HandObject", &WinchUI::HandObject);
  t.field("hand3d", &WinchUI::hand3d);
  t.field("tutrltrigger", &WinchUI::tutrltrigger).optional();
  t.field("accelratehand", &WinchUI::accelratehand);
  t.field("hand3dv2", &WinchUI::hand3dv2);
  t.field("hand3dv3", &WinchUI::hand3dv3);
  t.field("take", &WinchUI::take);
  t.field("take2", &WinchUI::take2);
  t.field("take3", &WinchUI::take3);
  t.field("take4", &WinchUI::take4);
  t.field("take5", &WinchUI::take5);
  t.field("takes6", &WinchUI::takes6);
  t.field("takes7", &WinchUI::takes7);
  t.field("takes8", &WinchUI::takes8);
  t.field("takes9", &WinchUI::takes9);
  t.field("session1", &WinchUI::session1);
  t.field("tutorialtext", &WinchUI::tutorialtext);
  t.field("check", &WinchUI::check);
  t.action("winchcheck", &WinchUI::winchcheck);
  t.action("Startwinch", &WinchUI::Startwinch);
  t.action("stopwinch", &WinchUI::stopwinch);
  t.action("callonclick", &WinchUI::callonclick);
  t.action("acaccelratehanddisable", &WinchUI::acaccelratehanddisable);
  t.action("handobjectenable", &WinchUI::handobjectenable);
  t.action("hand3dobjectdisable", &WinchUI::hand3dobjectdisable);
  t.action("Textassign", &WinchUI::Textassign);
}

void WinchUI::awake() { wu = this; }

void WinchUI::onDestroy() {
  // A newer instance may have taken `wu` in its awake() before this one is destroyed; the
  // comparison keeps that one published.
  if (wu == this) wu = nullptr;
}

// The hint text is blanked on the first enable only, so switching the component off and on again
// leaves a running hint readable.
void WinchUI::onEnable() {
  if (enabledOnce_) return;
  enabledOnce_ = true;
  setText("");
}

void WinchUI::watch(mh::GameObject* obj) {
  watched_ = obj;
  watchedWinch_ = obj ? obj->getComponent<Winch>() : nullptr;
}

void WinchUI::update() {
  // Looked up by name every frame, so a truck spawned later is picked up. When nothing is found
  // the old reference stays, and winch() decides whether it is still usable.
  if (mh::GameObject* w = engine().find("winch")) {
    winchGameobject = w;
    watch(w);
  }
}

Winch* WinchUI::winch() {
  if (!winchGameobject) return nullptr;
  // A reference the scene (or a test) just set is taken as it stands; after that the
  // winch's handle tells whether it has gone since (a truck destroyed, a scene load).
  if (winchGameobject.get() != watched_.get()) watch(winchGameobject.get());
  // Both the component and its object are checked, since either can be marked destroyed while the
  // reference to the object is still set.
  if (!watchedWinch_ || watchedWinch_->destroyed() || winchGameobject->destroyed()) return nullptr;
  return winchGameobject->getComponent<Winch>();
}

bool WinchUI::firstLevel() { return Progress(engine()).get(keys::CurLev) == 0; }

void WinchUI::setText(const std::string& text) {
  if (tutorialtext) tutorialtext->text = text;
}

void WinchUI::show(const mh::Handle<mh::GameObject>& obj, bool on) {
  if (obj) obj->setActive(on);
}

void WinchUI::winchcheck() {
  // A gamepad's A presses the button by name, also under a card that has taken the controls.
  if (engine().system<mh::Input>().controlsTaken()) return;
  if (check) {
    check = false;
    stopwinch();
  } else {
    check = true;
    Startwinch();
  }
}

// The winch starts in every level; the hints after it are for level 0. On the first pass (session1
// 0) hand3d appears and take2 is set; after a release session1 is 1 and the next press shows
// hand3dv2. A press whose flag is already set shows no hand and leaves the text as it was.
void WinchUI::Startwinch() {
  Winch* w = winch();
  if (!w) return;
  w->StartWinch();
  if (!firstLevel()) return;
  show(HandObject, false);
  engine().log().info(std::to_string(session1));
  bool shown = false;
  switch (session1) {
    case 0:
      if (!take2) {
        take2 = true;
        show(tutrltrigger, false);
        show(hand3d, true);
        shown = true;
      }
      break;
    case 1:
      if (!take5) {
        take5 = true;
        show(hand3dv2, true);
        shown = true;
      }
      break;
    case 2:
      if (!takes8) {
        takes8 = true;
        show(hand3dv3, true);
        shown = true;
      }
      break;
    default:
      break;
  }
  if (shown) setText("Tap Any where on Screen");
}

// Does nothing until an object tagged "anchor" exists, so the anchor has to be placed before this
// is called. `check` must also be on, so a leftover call after release brings up no hint.
void WinchUI::callonclick() {
  if (!engine().findWithTag("anchor") || !firstLevel() || !check) return;
  engine().log().info(std::to_string(session1));
  switch (session1) {
    case 0:
      // Outside the take3 test, so on the first pass every call hides the hand, not just the one
      // that shows the accelerate hint.
      show(hand3d, false);
      if (!take3) {
        take3 = true;
        show(accelratehand, true);
        setText("Accelrate To USE WINCH");
      }
      break;
    case 1:
      if (!takes6) {
        takes6 = true;
        show(hand3dv2, false);
        show(accelratehand, true);
        setText("Accelrate To USE WINCH");
      }
      break;
    case 2:
      if (!takes9) {
        takes9 = true;
        show(hand3dv3, false);
        show(accelratehand, true);
        setText("Accelrate To USE WINCH");
      }
      break;
    default:
      break;
  }
}

void WinchUI::acaccelratehanddisable() {
  show(accelratehand, false);
  show(HandObject, true);
  setText("DEAttach winch");
}

void WinchUI::stopwinch() {
  Winch* w = winch();
  if (!w) return;
  // These two calls are the whole release outside level 0; the code below only moves the tutorial
  // on.
  w->StopWinch();
  w->DestroyAnchor();
  if (!firstLevel()) return;
  switch (session1) {
    case 0:
      if (!take4) {
        take4 = true;
        show(HandObject, true);
        setText("TRY AGAIN WINCH");
      }
      // Advanced on every release, even when the hint was already given, so the next Startwinch()
      // uses the next pass's hand.
      session1 = 1;
      break;
    case 1:
      if (!takes7) {
        takes7 = true;
        show(HandObject, true);
        setText("TRY AGAIN WINCH");
      }
      session1 = 2;
      break;
    case 2:
      // The last pass leaves session1 at 2, so later releases come here again and just clear the
      // hint and hide the hand.
      setText(" ");
      show(HandObject, false);
      break;
    default:
      break;
  }
}

void WinchUI::handobjectenable() {
  // One use per instance: a second call must not bring "USE WINCH" back over a later hint.
  if (take) return;
  take = true;
  setText("USE WINCH");
  show(tutrltrigger, false);
  show(HandObject, true);
}

void WinchUI::hand3dobjectdisable() { show(hand3d, false); }

void WinchUI::Textassign(const std::string& text) { setText(text); }

}  // namespace game
