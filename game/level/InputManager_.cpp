/*
 * Holds the level scene's driving controls, its choice of level and truck, and its panel buttons.
 * On awake it publishes itself in a static pointer, shows the level and truck that the store asks
 * for, and schedules the tutorial. Button actions only set flags; the frame update hands these to
 * the control ramps, whose values then pose the pedals. The panel actions leave what the next
 * scene start needs in the store, which awake reads again.
 */
#include "game/level/InputManager_.h"

#include <algorithm>
#include <cmath>

#include "engine/render/animator.h"
#include "engine/services/services.h"
#include "game/shell/progress.h"
#include "game/tow/ToeEnable.h"

namespace game {

// Not an owning pointer: null until an instance awakes and again once that instance is destroyed,
// so readers test it first.
InputManager_* InputManager_::im = nullptr;

void InputManager_::describe(mh::TypeBuilder<InputManager_>& t) {
  // Registered so that the pointer belongs to the set of statics the ghost's twin swaps; otherwise
  // the twin's awake would replace the player's instance here.
  t.staticInstance("im", &InputManager_::im);
  t.field("Tutorial", &InputManager_::Tutorial);
  t.field("_Acceleration", &InputManager_::_Acceleration);
  t.field("_Brake", &InputManager_::_Brake);
  t.field("_Left", &InputManager_::_Left);
  t.field("_Right", &InputManager_::_Right);
  t.field("driveranim", &InputManager_::driveranim);
  t.field("animaccelval", &InputManager_::animaccelval);
  t.field("animBrakeval", &InputManager_::animBrakeval);
  t.field("Anim_Accel", &InputManager_::Anim_Accel);
  t.field("Anim_Brake", &InputManager_::Anim_Brake);
  t.field("Loading__", &InputManager_::Loading__);
  t.field("_Levelcmpt", &InputManager_::_Levelcmpt);
  t.field("_Levelfailed", &InputManager_::_Levelfailed);
  t.field("loadingnew", &InputManager_::loadingnew);
  t.field("All_Levels", &InputManager_::All_Levels);
  t.field("AllCars", &InputManager_::AllCars);
  t.field("Tuning", &InputManager_::Tuning);
  t.field("ratepop", &InputManager_::ratepop);

  t.action("accel_down", &InputManager_::accel_down);
  t.action("brake_down", &InputManager_::brake_down);
  t.action("Brake_Accel_Release", &InputManager_::Brake_Accel_Release);
  t.action("Left_down", &InputManager_::Left_down);
  t.action("Right_down", &InputManager_::Right_down);
  t.action("Left_Right_Release", &InputManager_::Left_Right_Release);
  t.action("SelectedCar", &InputManager_::SelectedCar);
  t.action("Loading_On", &InputManager_::Loading_On);
  t.action("Restart_", &InputManager_::Restart_);
  t.action("Next_", &InputManager_::Next_);
  t.action("Home_", &InputManager_::Home_);
  t.action("RestartScene", &InputManager_::RestartScene);
  t.action("HomeButton", &InputManager_::HomeButton);
  t.action("rateenabled", &InputManager_::rateenabled);
  t.action("nothanks", &InputManager_::nothanks);
  t.action("continuerate", &InputManager_::continuerate);
  t.action("moregames", &InputManager_::moregames);
  t.action("towcar", &InputManager_::towcar);
  t.action("tutorialon", &InputManager_::tutorialon);
  t.action("tutorialoff", &InputManager_::tutorialoff);
}

std::string InputManager_::validate() const {
  // Start-up indexes both lists and the update plays the pedals' animations.
  if (All_Levels.empty()) return "All_Levels: at least one level is needed";
  if (AllCars.empty()) return "AllCars: at least one truck is needed";
  for (size_t k = 0; k < All_Levels.size(); ++k)
    if (!All_Levels[k]) return "All_Levels[" + std::to_string(k) + "] is not set";
  for (size_t k = 0; k < AllCars.size(); ++k)
    if (!AllCars[k]) return "AllCars[" + std::to_string(k) + "] is not set";
  // Either pedal object may be left unset, and update then skips it; one that is set must have an
  // Animator.
  if (Anim_Accel && !Anim_Accel->getComponent<mh::Animator>()) return "Anim_Accel: the object has no Animator";
  if (Anim_Brake && !Anim_Brake->getComponent<mh::Animator>()) return "Anim_Brake: the object has no Animator";
  return {};
}

// With 12 levels, a stored 12 gives 11 and a stored -1 gives 0. The empty list is handled first
// because clamp needs its low bound not above its high one; the -1 it returns is no usable index.
int InputManager_::levelToShow(int stored, int levelCount) {
  if (levelCount <= 0) return -1;
  return std::clamp(stored, 0, levelCount - 1);
}

void InputManager_::awake() {
  engine().time().setTimeScale(1);
  im = this;
  Progress store(engine());
  if (!Tuning) {
    // Every level is switched off first, so exactly one stays on whatever the scene was saved
    // with.
    for (const auto& level : All_Levels) level->setActive(false);
    int stored = store.get(keys::CurLev);
    int shown = levelToShow(stored, static_cast<int>(All_Levels.size()));
    // Only the level shown is corrected; the stored number stays as it was.
    if (shown != stored)
      engine().log().warning("CurLev " + std::to_string(stored) + " has no level; playing level " +
                             std::to_string(shown));
    All_Levels[static_cast<size_t>(shown)]->setActive(true);
  }
  invoke("tutorialon", 0.5f);
  // Clears the mark that Restart_ and Next_ leave.
  store.set(keys::FromGame, 0);
  SelectedCar();
}

void InputManager_::onDestroy() {
  if (im == this) im = nullptr;
}

void InputManager_::update() {
  // The ramps come before the animators, so the play calls below pass on the pedal values as this
  // frame leaves them.
  ControlRamps::pedals(_Acceleration, _Brake, /*bothHold=*/false, animaccelval, animBrakeval);
  ControlRamps::steering(_Left, _Right, /*bothHold=*/false, driveranim);

  if (auto* a = mh::findComponentOn<mh::Animator>(Anim_Accel)) a->play("Anim", 0, animaccelval);
  if (auto* b = mh::findComponentOn<mh::Animator>(Anim_Brake)) b->play("Anim", 0, animBrakeval);
}

// Each press clears the opposite flag, so these actions never leave both pedals on: the last press
// wins.
void InputManager_::accel_down() {
  _Acceleration = true;
  _Brake = false;
}
void InputManager_::brake_down() {
  _Acceleration = false;
  _Brake = true;
}
// Clears both flags whichever pedal was let go: accelerate, then brake, then one release leaves
// neither on.
void InputManager_::Brake_Accel_Release() {
  _Acceleration = false;
  _Brake = false;
}
void InputManager_::Left_down() {
  _Left = true;
  _Right = false;
}
void InputManager_::Right_down() {
  _Left = false;
  _Right = true;
}
void InputManager_::Left_Right_Release() {
  _Left = false;
  _Right = false;
}

void InputManager_::SelectedCar() {
  for (const auto& car : AllCars) car->setActive(false);
  int stored = Progress(engine()).get(keys::currentcarid);
  int count = static_cast<int>(AllCars.size());
  int shown = stored;
  if (stored < 0 || stored >= count) {
    // A damaged save or a truck list that shrank: drive truck 0, which is always owned.
    shown = 0;
    engine().log().warning("currentcarid " + std::to_string(stored) + " has no truck; driving truck 0");
  }
  // A truck the player does not own is not driven: the garage's rotation makes the first locked
  // truck current, and LEVELS stays open meanwhile. Truck 0 is always owned.
  Progress store(engine());
  auto owned = [&](int k) { return k == 0 || store.get(keys::Car(k)) == 1; };
  // Stays -1 when the chosen truck is driven, otherwise becomes the index of the locked one. Reset
  // here because the action can run more than once.
  notOwnedCar = -1;
  if (!owned(shown)) {
    int last = store.get(keys::lastOwnedCar);
    // The range test must precede owned(last), as a remembered index may no longer fit the list.
    // With truck 3 stored but locked and truck 1 remembered and owned, truck 1 is driven,
    // notOwnedCar is 3 and currentcarid stays 3.
    int instead = last >= 0 && last < count && owned(last) ? last : 0;
    engine().log().info("truck " + std::to_string(shown) + " is not owned; driving truck " + std::to_string(instead));
    notOwnedCar = shown;
    shown = instead;
  } else {
    // Written only when the choice is owned, so a fallback never overwrites the remembered truck.
    store.set(keys::lastOwnedCar, shown);
  }
  AllCars[static_cast<size_t>(shown)]->setActive(true);
}

// Reads the trucks' own active flags rather than the store, so a fallback truck is reported
// correctly; -1 means none is switched on.
int InputManager_::drivenCar() const {
  for (size_t k = 0; k < AllCars.size(); ++k)
    if (AllCars[k] && AllCars[k]->activeSelf()) return static_cast<int>(k);
  return -1;
}

// Swaps the result panels for the loading object but loads no scene itself.
void InputManager_::Loading_On() {
  if (Loading__) Loading__->setActive(true);
  if (_Levelcmpt) _Levelcmpt->setActive(false);
  if (_Levelfailed) _Levelfailed->setActive(false);
}

void InputManager_::Restart_() {
  Progress(engine()).set(keys::FromGame, 1);
  Loading_On();
}

void InputManager_::Next_() {
  Progress store(engine());
  store.set(keys::FromGame, 1);
  // No upper limit is applied here; awake's clamp covers a number past the last level.
  store.set(keys::CurLev, store.get(keys::CurLev) + 1);
  Loading_On();
}

void InputManager_::Home_() { Loading_On(); }

void InputManager_::RestartScene() {
  if (loadingnew) loadingnew->setActive(true);
  engine().loadScene("Game");
}

void InputManager_::HomeButton() { engine().loadScene("Main"); }

void InputManager_::rateenabled() {
  if (ratepop) ratepop->setActive(true);
}

void InputManager_::nothanks() {
  if (ratepop) ratepop->setActive(false);
}

void InputManager_::continuerate() {
  if (ratepop) ratepop->setActive(false);
  openStorePage(false);
}

void InputManager_::moregames() { openStorePage(true); }

// True opens the developer's page (moregames), false the app's own (continuerate); both addresses
// come from the services' configuration.
void InputManager_::openStorePage(bool developer) {
  auto& services = mh::services(engine());
  const auto& config = services.config();
  services.openUrl(developer ? config.developerStorePage : config.appStorePage);
}

// The tow hitch takes the press from here in its next frame.
void InputManager_::towcar() { ToeEnable::myclicked = true; }

void InputManager_::tutorialon() {
  if (Tutorial) Tutorial->setActive(true);
}

void InputManager_::tutorialoff() {
  if (Tutorial) Tutorial->setActive(false);
}

}  // namespace game
