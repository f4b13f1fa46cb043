/*
 * Runs the training scene's screens, messages and pedal display. awake() chooses between tuning
 * and driving from stored settings, after which button actions change flags and switch UI objects
 * on and off. update() turns the press flags into ramped values for the two pedal animators and
 * the driver's steering. The lost-wheel steps are spread over time with invoke(), and both the
 * completion screen and the lost-wheel screen ask for an ad through interstitial().
 */
#include "game/tow/InputManagerTraining.h"

#include <algorithm>
#include <cmath>

#include "engine/render/animator.h"
#include "engine/ui/ui.h"
#include "game/ads/ParvoDemoScript.h"
#include "game/shell/progress.h"
#include "game/tow/ToeEnable.h"

namespace game {

InputManagerTraining* InputManagerTraining::imt = nullptr;

void InputManagerTraining::describe(mh::TypeBuilder<InputManagerTraining>& t) {
  t.staticInstance("imt", &InputManagerTraining::imt);
  t.field("DrivingUI", &InputManagerTraining::DrivingUI);
  t.field("TuningUI", &InputManagerTraining::TuningUI);
  t.field("TrainingCompleteUI", &InputManagerTraining::TrainingCompleteUI);
  t.field("wheellostUI", &InputManagerTraining::wheellostUI);
  t.field("TowButton", &InputManagerTraining::TowButton);
  t.field("_Acceleration", &InputManagerTraining::_Acceleration);
  t.field("_Brake", &InputManagerTraining::_Brake);
  t.field("_Left", &InputManagerTraining::_Left);
  t.field("_Right", &InputManagerTraining::_Right);
  t.field("driveranim", &InputManagerTraining::driveranim);
  t.field("animaccelval", &InputManagerTraining::animaccelval);
  t.field("animBrakeval", &InputManagerTraining::animBrakeval);
  t.field("Anim_Accel", &InputManagerTraining::Anim_Accel);
  t.field("Anim_Brake", &InputManagerTraining::Anim_Brake);
  t.field("towtxt", &InputManagerTraining::towtxt);
  t.field("toofartxt", &InputManagerTraining::toofartxt);
  t.field("tooclosetxt", &InputManagerTraining::tooclosetxt);
  t.field("youlostawheel", &InputManagerTraining::youlostawheel);
  t.field("Towfinishtxt", &InputManagerTraining::Towfinishtxt);
  t.field("TakeReversetxt", &InputManagerTraining::TakeReversetxt);
  t.field("reachtimetxt", &InputManagerTraining::reachtimetxt);
  t.field("ground1", &InputManagerTraining::ground1);
  t.field("ground2", &InputManagerTraining::ground2);
  t.field("once", &InputManagerTraining::once);
  t.field("slider", &InputManagerTraining::slider);

  t.action("accel_down", &InputManagerTraining::accel_down);
  t.action("brake_down", &InputManagerTraining::brake_down);
  t.action("Brake_Accel_Release", &InputManagerTraining::Brake_Accel_Release);
  t.action("Left_down", &InputManagerTraining::Left_down);
  t.action("Right_down", &InputManagerTraining::Right_down);
  t.action("Left_Right_Release", &InputManagerTraining::Left_Right_Release);
  t.action("Training", &InputManagerTraining::Training);
  t.action("Tuning", &InputManagerTraining::Tuning);
  t.action("HomeButton", &InputManagerTraining::HomeButton);
  t.action("Back_", &InputManagerTraining::Back_);
  t.action("returntoCarselection", &InputManagerTraining::returntoCarselection);
  t.action("retry", &InputManagerTraining::retry);
  t.action("TrainingCompleteUIenable", &InputManagerTraining::TrainingCompleteUIenable);
  t.action("continuefreeroam", &InputManagerTraining::continuefreeroam);
  t.action("towcar", &InputManagerTraining::towcar);
  t.action("towbuttonenable", &InputManagerTraining::towbuttonenable);
  t.action("towbuttondisable", &InputManagerTraining::towbuttondisable);
  t.action("toofartxtdisplay", &InputManagerTraining::toofartxtdisplay);
  t.action("tooclosetxtdisplay", &InputManagerTraining::tooclosetxtdisplay);
  t.action("Towfinishtxtdisplay", &InputManagerTraining::Towfinishtxtdisplay);
  t.action("TakeReversetxtdisplay", &InputManagerTraining::TakeReversetxtdisplay);
  t.action("reachtimetxtdisplay", &InputManagerTraining::reachtimetxtdisplay);
  t.action("towtxtdisplay", &InputManagerTraining::towtxtdisplay);
  t.action("youlost_txtenable", &InputManagerTraining::youlost_txtenable);
  // youlost_txtenable() schedules this action by its string, so the name there and the name here
  // have to stay the same.
  t.action("youlost_txtdisable", &InputManagerTraining::youlost_txtdisable);
  t.action("youlostwheel", &InputManagerTraining::youlostwheel);
  // Also scheduled by string, from youlostwheel().
  t.action("waitwheellost", &InputManagerTraining::waitwheellost);
}

// Pairs each field's name with a pointer to its handle, so that one loop can report the first
// unset one by name. The animator checks come after the loop because they dereference Anim_Accel
// and Anim_Brake.
std::string InputManagerTraining::validate() const {
  // Every one of these is used as it stands by the start-up, the screens and the drill.
  const std::pair<const char*, const mh::Handle<mh::GameObject>*> required[] = {
      {"DrivingUI", &DrivingUI},
      {"TuningUI", &TuningUI},
      {"TrainingCompleteUI", &TrainingCompleteUI},
      {"wheellostUI", &wheellostUI},
      {"TowButton", &TowButton},
      {"Anim_Accel", &Anim_Accel},
      {"Anim_Brake", &Anim_Brake},
      {"towtxt", &towtxt},
      {"toofartxt", &toofartxt},
      {"tooclosetxt", &tooclosetxt},
      {"youlostawheel", &youlostawheel},
      {"Towfinishtxt", &Towfinishtxt},
      {"TakeReversetxt", &TakeReversetxt},
      {"reachtimetxt", &reachtimetxt},
      {"ground1", &ground1},
      {"ground2", &ground2},
  };
  for (const auto& [name, ref] : required)
    if (!*ref) return std::string(name) + " is not set";
  if (!Anim_Accel->getComponent<mh::Animator>()) return "Anim_Accel: the object has no Animator";
  if (!Anim_Brake->getComponent<mh::Animator>()) return "Anim_Brake: the object has no Animator";
  if (!slider) return "slider is not set";
  return {};
}

// Needs the references that validate() checks, since it switches objects without testing them. The
// time scale is put back to 1 whatever it was before the scene loaded, and `once` is armed so that
// the completion screen can ask for its ad.
void InputManagerTraining::awake() {
  towbuttondisable();
  once = true;
  TrainingCompleteUI->setActive(false);
  imt = this;
  engine().time().setTimeScale(1);
  Progress store(engine());
  // Only a stored 1 selects tuning. This path returns before the grounds are touched, so both keep
  // the state the scene gave them.
  if (store.get(keys::Tuning) == 1) {
    Tuning();
    return;
  }
  // Exactly one ground ends up active: FreeRoam 0 gives ground1, and any other value gives
  // ground2.
  bool freeRoam = store.get(keys::FreeRoam) != 0;
  ground1->setActive(!freeRoam);
  ground2->setActive(freeRoam);
  Training();
}

// Sets the slider to 1 on the first enabling only; disabling and enabling the component again
// keeps the position the slider has by then.
void InputManagerTraining::onEnable() {
  if (enabledOnce_) return;
  enabledOnce_ = true;
  if (slider) slider->value = 1;
}

// Clears the pointer only if it is still this instance, so a successor that has already published
// itself in awake() stays reachable.
void InputManagerTraining::onDestroy() {
  if (imt == this) imt = nullptr;
}

// The flags hold their state between button events, so the ramps go on moving each frame for as
// long as a press lasts.
void InputManagerTraining::update() {
  ControlRamps::pedals(_Acceleration, _Brake, /*bothHold=*/true, animaccelval, animBrakeval);
  ControlRamps::steering(_Left, _Right, /*bothHold=*/true, driveranim);

  if (auto* a = mh::findComponentOn<mh::Animator>(Anim_Accel)) a->play("Anim", 0, animaccelval);
  if (auto* b = mh::findComponentOn<mh::Animator>(Anim_Brake)) b->play("Anim", 0, animBrakeval);
}

// The later press wins: pressing accelerate while the brake flag is up drops the brake, and
// brake_down() does the reverse, so these handlers never leave both flags set.
void InputManagerTraining::accel_down() {
  _Acceleration = true;
  _Brake = false;
}
void InputManagerTraining::brake_down() {
  _Acceleration = false;
  _Brake = true;
}
// Serves both pedals and cannot tell which was let go, so a release clears whichever flag is up.
void InputManagerTraining::Brake_Accel_Release() {
  _Acceleration = false;
  _Brake = false;
}
void InputManagerTraining::Left_down() {
  _Left = true;
  _Right = false;
}
void InputManagerTraining::Right_down() {
  _Left = false;
  _Right = true;
}
// As with the pedals, one release ends steering in either direction.
void InputManagerTraining::Left_Right_Release() {
  _Left = false;
  _Right = false;
}

void InputManagerTraining::Training() {
  DrivingUI->setActive(true);
  TuningUI->setActive(false);
}

void InputManagerTraining::Tuning() {
  DrivingUI->setActive(false);
  TuningUI->setActive(true);
}

// Leaves the stored Tuning value alone, unlike Back_() and returntoCarselection(), so a 1 still
// there at the next load of this scene opens the tuning screen again.
void InputManagerTraining::HomeButton() { engine().loadScene("Main"); }

// The 0 is stored before the scene change, so that awake() picks driving the next time unless
// something sets Tuning to 1 again.
void InputManagerTraining::Back_() {
  Progress(engine()).set(keys::Tuning, 0);
  engine().loadScene("Main");
}

void InputManagerTraining::returntoCarselection() {
  Progress(engine()).set(keys::Tuning, 0);
  engine().loadScene("Main");
}

// Reloading runs awake() afresh: the mode and ground are read from the store again and `once` is
// re-armed.
void InputManagerTraining::retry() { engine().loadScene(engine().sceneName()); }

void InputManagerTraining::interstitial() {
  mh::GameObject* ads = engine().findWithTag("ads");
  auto* manager = ads ? ads->getComponent<ParvoDemoScript>() : nullptr;
  if (!manager) {
    engine().log().info("InputManagerTraining: no ad manager; the interstitial is skipped");
    return;
  }
  // CarSelectionScript raises videoenable on this same script when a player asks for a video. It
  // is lowered before the call so that a value left from such a request does not carry over to a
  // plain interstitial.
  manager->videoenable = false;
  manager->ShowInterstitial();
}

// The screens are switched on every call, but the ad is requested on the first one only; `once`
// stays false until the scene is loaded again.
void InputManagerTraining::TrainingCompleteUIenable() {
  DrivingUI->setActive(false);
  TuningUI->setActive(false);
  TrainingCompleteUI->setActive(true);
  if (!once) return;
  once = false;
  interstitial();
}

// Undoes the screen change made by waitwheellost() and resumes driving in the same scene, without
// a reload.
void InputManagerTraining::continuefreeroam() {
  wheellostUI->setActive(false);
  DrivingUI->setActive(true);
}

// The tow hitch takes the press from here in its next frame.
void InputManagerTraining::towcar() { ToeEnable::myclicked = true; }

void InputManagerTraining::towbuttonenable() { TowButton->setActive(true); }
void InputManagerTraining::towbuttondisable() { TowButton->setActive(false); }

// Compares addresses, not the objects the handles refer to, so `shown` must be one of the six
// members listed here. A copy of a handle would match none of them and hide every message.
// youlostawheel is not in the list and keeps its own timing.
void InputManagerTraining::showOnly(const mh::Handle<mh::GameObject>& shown, bool towButton) {
  for (const auto* m : {&toofartxt, &tooclosetxt, &Towfinishtxt, &TakeReversetxt, &reachtimetxt, &towtxt})
    (*m)->setActive(m == &shown);
  TowButton->setActive(towButton);
}

void InputManagerTraining::toofartxtdisplay() { showOnly(toofartxt, false); }
void InputManagerTraining::tooclosetxtdisplay() { showOnly(tooclosetxt, false); }
void InputManagerTraining::Towfinishtxtdisplay() { showOnly(Towfinishtxt, false); }
// Hides the tow button as well; ToeEnable::update() calls towbuttonenable() straight afterwards to
// bring it back during a tow.
void InputManagerTraining::TakeReversetxtdisplay() { showOnly(TakeReversetxt, false); }
void InputManagerTraining::reachtimetxtdisplay() { showOnly(reachtimetxt, false); }
// The one message that comes with the tow button, since it passes true.
void InputManagerTraining::towtxtdisplay() { showOnly(towtxt, true); }

// Shows the text, returns the slider to 1 and leaves the hiding to a call scheduled
// kLostTextSeconds (5) later.
void InputManagerTraining::youlost_txtenable() {
  youlostawheel->setActive(true);
  if (slider) slider->value = 1;
  invoke("youlost_txtdisable", kLostTextSeconds);
}

void InputManagerTraining::youlost_txtdisable() { youlostawheel->setActive(false); }

// Only starts the delay: the driving UI stays up for kWheelLostDelay (1 second) before
// waitwheellost() replaces it.
void InputManagerTraining::youlostwheel() { invoke("waitwheellost", kWheelLostDelay); }

// Not guarded by `once`, so each lost wheel requests an interstitial, even after the completion
// screen has used its own.
void InputManagerTraining::waitwheellost() {
  wheellostUI->setActive(true);
  interstitial();
  DrivingUI->setActive(false);
}

}  // namespace game
