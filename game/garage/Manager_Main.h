// The garage controller of the menu scene "Main": shows one truck of the list at a time,
// switches trucks behind a black screen, buys trucks with coins, and leaves for the level
// and training scenes. Everything it shows is recomputed from the store every frame, so any
// handler's change (a purchase, a reward) shows on the next frame.
//
// It shares the menu object (tag "Main") with the menu controller manager_Ui and is listed
// before it, so its first frame runs first: see start().
#pragma once

#include <vector>

#include "engine/core/engine.h"
#include "game/shell/keys.h"

namespace game {

class Manager_Main : public mh::Component {
 public:
  std::vector<mh::Handle<mh::GameObject>> protips;
  std::vector<mh::Handle<mh::GameObject>> All_CarsUI;
  int PresentCar_ID = 0;
  std::vector<int> All_car_Prices;
  mh::Handle<mh::GameObject> menu;
  mh::Handle<mh::GameObject> Play_btn;
  mh::Handle<mh::GameObject> Buy_Btn;
  mh::Handle<mh::GameObject> Play_btn_text;
  mh::Handle<mh::GameObject> Buy_Btn_text;
  mh::Handle<mh::GameObject> buy_Btn_center;
  std::vector<mh::Handle<mh::GameObject>> winchdisplayvfx;
  static Manager_Main* mm;  // set in awake, cleared in onDestroy
  mh::Handle<mh::GameObject> blckscreen;
  mh::Handle<mh::GameObject> watchavideo;
  mh::Handle<mh::GameObject> watchvideo_txt;
  mh::Handle<mh::GameObject> lock_image;
  mh::Handle<mh::GameObject> CarSelectUI;
  mh::Handle<mh::GameObject> CarSelectedUI;
  // The accessory panel: offer, equip switch and equipped mark of each accessory.
  mh::Handle<mh::GameObject> watchavideotyre;
  mh::Handle<mh::GameObject> tyreequip;
  mh::Handle<mh::GameObject> tyreequipped;
  mh::Handle<mh::GameObject> watchavideowinch;
  mh::Handle<mh::GameObject> winchequip;
  mh::Handle<mh::GameObject> winchequipped;
  // The tuning button in its unlocked and its locked look.
  mh::Handle<mh::GameObject> ActiveTuning;
  mh::Handle<mh::GameObject> Inactivetuning;

  static void describe(mh::TypeBuilder<Manager_Main>& t);
  std::string validate() const override;

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  void CarSelectUIEnable();
  void CarSelectedUIEnable();
  void carchange();
  int lockcarnumber();
  void NextCar();
  void myNextCar();
  void PrevCar();
  void myPrevCar();
  void sameCardisplay();
  void mysameCar();
  void buy_Car();
  void Play_BtnFun();
  void FreeRoam();
  void moregames();
  void RATEGAME();
  void protipschange();
  void Savedtxtdisplay() {}
  void stopdisplay() {}
  void camtocurrentcar() {}
  void tuningon() {}
  void tuningoff() {}

  // Rewarded videos: the tag setters ask the ad manager for a video; the ad layer calls the
  // handler the tag names on Manager_Main::mm when the reward is earned.
  void watchavideomethod();
  void wantcoins();
  void dontwantcoins();
  void watchedvideo();
  void watchedvideoAddcoins();

  // Accessories: chained tyres and winch.
  void CarTyrecheck_button();
  void CarWinchcheck_button();
  void enabledisablechaintyres();
  void enabledisableWinch();
  void tyrewatch();
  void Carwinchcheck();
  void watchedtyrevideo();
  void watchedWinchvideo();

  // Tuning access and upgrades.
  void Tuning_();
  void TuningEnable();
  void buy_tuning();
  void upgradecarcheck();
  void upgradedcar();
  void DisplayTuning() {}

 private:
  int truckCount() const { return static_cast<int>(All_CarsUI.size()); }
  bool isTruck(int id) const { return id >= 0 && id < truckCount(); }
  // The stored "currentcarid", or truck 0 (stored back) when an older or damaged save names
  // a truck this garage does not have.
  int storedCurrentCar();
  void refreshCarPanel();
  void refreshTuningPanel();
  void refreshAccessoryPanel();
  void stepLevelGrid();
  // One video of an unlock: the counter steps down while above 1, else the key is owned.
  void videoStep(const CarKey<int>& counter, const CarKey<int>& owned);
  // An accessory's garage button: an owned accessory toggles in or out, else its video is offered.
  void accessoryButton(const CarKey<int>& owned, void (Manager_Main::*toggle)(), void (Manager_Main::*offer)());
};

}  // namespace game
