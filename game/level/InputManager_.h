// The level scene's controller. At creation it switches on the chosen level ("CurLev") and
// truck ("currentcarid") and publishes itself in `im`, through which the finish and fail
// triggers and the countdown open its panels. Every frame it mirrors the on-screen pedal
// and steering presses into the pedal animations and the driver's steering value; it does
// not drive the truck (the vehicle controller does, from the same buttons). It carries the
// handlers of the level's panel buttons.
#pragma once

#include <vector>

#include "engine/core/engine.h"
#include "game/shell/ControlRamps.h"
#include "game/shell/DriverSteering.h"

namespace game {

class InputManager_ : public mh::Component, public DriverSteering {
 public:
  mh::Handle<mh::GameObject> Tutorial;
  bool _Acceleration = false;
  bool _Brake = false;
  bool _Left = false;
  bool _Right = false;
  float driveranim = 0;
  float animaccelval = 0;
  float animBrakeval = 0;
  mh::Handle<mh::GameObject> Anim_Accel;
  mh::Handle<mh::GameObject> Anim_Brake;
  mh::Handle<mh::GameObject> Loading__;
  mh::Handle<mh::GameObject> _Levelcmpt;
  mh::Handle<mh::GameObject> _Levelfailed;
  mh::Handle<mh::GameObject> loadingnew;
  std::vector<mh::Handle<mh::GameObject>> All_Levels;
  std::vector<mh::Handle<mh::GameObject>> AllCars;
  bool Tuning = false;
  mh::Handle<mh::GameObject> ratepop;

  // The running level controller; cleared when it is destroyed.
  static InputManager_* im;  // set in awake, cleared in onDestroy

  // The ramps change per frame, not per second.
  static constexpr float kPedalStep = ControlRamps::kPedalStep;
  static constexpr float kSteerStep = ControlRamps::kSteerStep;
  static constexpr float kRestSnap = ControlRamps::kRestSnap;

  // The truck asked for ("currentcarid") when the player does not own it, else -1; start-up
  // then drives the last truck the player owned (TruckNotice says so on the screen).
  int notOwnedCar = -1;
  // The car index of the truck switched on, or -1.
  int drivenCar() const;

  static void describe(mh::TypeBuilder<InputManager_>& t);
  float driverSteering() const override { return driveranim; }
  std::string validate() const override;

  void awake() override;
  void update() override;
  void onDestroy() override;

  void accel_down();
  void brake_down();
  void Brake_Accel_Release();
  void Left_down();
  void Right_down();
  void Left_Right_Release();

  void SelectedCar();
  void Loading_On();
  void Restart_();
  void Next_();
  void Home_();
  void RestartScene();
  void HomeButton();
  void rateenabled();
  void nothanks();
  void continuerate();
  void moregames();
  void towcar();
  void tutorialon();
  void tutorialoff();

  // The level object that start-up shows for a stored level number: a number past the last
  // level (next after the last one) plays the last level again, a negative one level 0.
  // The stored key is left as it is.
  static int levelToShow(int stored, int levelCount);

 private:
  void openStorePage(bool developer);  // the addresses are configuration
};

}  // namespace game
