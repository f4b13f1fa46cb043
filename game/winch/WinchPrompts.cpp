/*
 * Each frame the winch's armed state is copied onto the button, its icon and its label. start()
 * first keeps the colours the scene gave them, and update() switches between those and the armed
 * ones by what armed() reads from WinchUI. pulledShort() goes on through WinchUI to the Winch
 * itself for the cable length, which decides the let-go prompt.
 */
#include "game/winch/WinchPrompts.h"

#include "engine/ui/ui.h"
#include "game/shell/progress.h"
#include "game/winch/Winch.h"
#include "game/winch/WinchUI.h"

namespace game {

void WinchPrompts::describe(mh::TypeBuilder<WinchPrompts>& t) {
  t.field("button", &WinchPrompts::button);
  t.field("icon", &WinchPrompts::icon).optional();
  t.field("label", &WinchPrompts::label).optional();
  t.field("letGo", &WinchPrompts::letGo).optional();
  t.field("armedColor", &WinchPrompts::armedColor);
  t.field("armedTextColor", &WinchPrompts::armedTextColor);
  t.field("shortCable", &WinchPrompts::shortCable);
}

void WinchPrompts::start() {
  if (auto* img = button ? button->getComponent<mh::Image>() : nullptr) {
    idle_ = img->color;
    // Without an Image at start there is no idle colour to go back to, so update() then leaves the
    // button's colour alone.
    haveIdle_ = true;
  }
  if (label) idleText_ = label->color;
}

bool WinchPrompts::armed() const { return WinchUI::wu && WinchUI::wu->check; }

bool WinchPrompts::pulledShort() const {
  if (!armed()) return false;
  Winch* w = WinchUI::wu->winch();
  // anchored() comes first, so the distance counts only with a cable out: at the default 3, a
  // cable of 2.9 prompts and one of exactly 3 does not.
  return w && w->anchored() && w->anchorDistance() < shortCable;
}

void WinchPrompts::update() {
  bool on = armed();
  if (auto* img = button ? button->getComponent<mh::Image>() : nullptr; img && haveIdle_)
    img->color = on ? armedColor : idle_;
  if (icon && icon->activeSelf() != on) icon->setActive(on);
  if (label) {
    const char* text = on ? "WINCH ON" : "WINCH";
    if (label->text != text) label->text = text;
    label->color = on ? armedTextColor : idleText_;
  }
  // Past level 0 the winch tutorial has no further steps: its "USE WINCH" pointer at the
  // button has done its work once the winch is armed.
  if (on && WinchUI::wu->HandObject && WinchUI::wu->HandObject->activeSelf() &&
      Progress(engine()).get(keys::CurLev) != 0) {
    WinchUI::wu->HandObject->setActive(false);
    if (WinchUI::wu->tutorialtext && WinchUI::wu->tutorialtext->text == "USE WINCH")
      WinchUI::wu->tutorialtext->text = "";
  }
  bool prompt = pulledShort();
  if (letGo && letGo->activeSelf() != prompt) letGo->setActive(prompt);
}

}  // namespace game
