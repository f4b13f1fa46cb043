// The controller of the training scene "New Tuning", on the object tagged "TrainingInput".
// At creation it picks the mode from the stored "Tuning" (1: the tuning screen only) and, in
// driving mode, the ground from "FreeRoam" (the free-roam ground, else the training yard),
// and publishes itself in `imt`. Every frame it mirrors the pedal and steering presses into
// the pedal animations and the driver's steering value, as the level controller does; the
// truck itself drives from the vehicle controller's own buttons. It carries the drill's
// message operations (each leaves exactly one message up), the tow button, the lost-wheel
// flow and the training-complete screen, whose interstitial shows once per scene load.
#pragma once

#include "engine/core/engine.h"
#include "game/shell/ControlRamps.h"
#include "game/shell/DriverSteering.h"

namespace mh {
class Scrollbar;
}

namespace game {

class InputManagerTraining : public mh::Component, public DriverSteering {
 public:
  mh::Handle<mh::GameObject> DrivingUI;
  mh::Handle<mh::GameObject> TuningUI;
  mh::Handle<mh::GameObject> TrainingCompleteUI;
  mh::Handle<mh::GameObject> wheellostUI;
  mh::Handle<mh::GameObject> TowButton;
  bool _Acceleration = false;
  bool _Brake = false;
  bool _Left = false;
  bool _Right = false;
  float driveranim = 0;
  float animaccelval = 0;
  float animBrakeval = 0;
  mh::Handle<mh::GameObject> Anim_Accel;
  mh::Handle<mh::GameObject> Anim_Brake;
  mh::Handle<mh::GameObject> towtxt;
  mh::Handle<mh::GameObject> toofartxt;
  mh::Handle<mh::GameObject> tooclosetxt;
  mh::Handle<mh::GameObject> youlostawheel;
  mh::Handle<mh::GameObject> Towfinishtxt;
  mh::Handle<mh::GameObject> TakeReversetxt;
  mh::Handle<mh::GameObject> reachtimetxt;
  mh::Handle<mh::GameObject> ground1;
  mh::Handle<mh::GameObject> ground2;
  bool once = false;
  mh::Handle<mh::Scrollbar> slider;

  // The scene's instance; cleared when it is destroyed.
  static InputManagerTraining* imt;

  static constexpr float kPedalStep = ControlRamps::kPedalStep;
  static constexpr float kSteerStep = ControlRamps::kSteerStep;
  static constexpr float kRestSnap = ControlRamps::kRestSnap;
  static constexpr float kWheelLostDelay = 1.0f;
  static constexpr float kLostTextSeconds = 5.0f;

  static void describe(mh::TypeBuilder<InputManagerTraining>& t);
  float driverSteering() const override { return driveranim; }
  std::string validate() const override;

  void awake() override;
  void onEnable() override;
  void update() override;
  void onDestroy() override;

  void accel_down();
  void brake_down();
  void Brake_Accel_Release();
  void Left_down();
  void Right_down();
  void Left_Right_Release();

  void Training();
  void Tuning();
  void HomeButton();
  void Back_();
  void returntoCarselection();
  void retry();
  void TrainingCompleteUIenable();
  void continuefreeroam();

  void towcar();
  void towbuttonenable();
  void towbuttondisable();

  void toofartxtdisplay();
  void tooclosetxtdisplay();
  void Towfinishtxtdisplay();
  void TakeReversetxtdisplay();
  void reachtimetxtdisplay();
  void towtxtdisplay();

  void youlost_txtenable();
  void youlost_txtdisable();
  void youlostwheel();
  void waitwheellost();

 private:
  bool enabledOnce_ = false;
  void showOnly(const mh::Handle<mh::GameObject>& shown, bool towButton);
  void interstitial();
};

}  // namespace game
