// The winch button and the winch tutorial of the first level. `winchcheck()` (the
// "WinchTgl" button) engages and releases the winch on the scene object named "winch"; in
// level 0 ("CurLev" 0) each engagement is one pass of a three-pass hint: press the button,
// tap the ground, accelerate, release. The instance publishes itself in `wu` when created
// and clears it when destroyed, so the winch and the tutorial trigger never reach a
// controller that is gone.
#pragma once

#include <memory>

#include "engine/core/engine.h"

namespace mh {
class Text;
}

namespace game {

class Winch;

class WinchUI : public mh::Component {
 public:
  mh::Handle<mh::GameObject> winchGameobject;
  static WinchUI* wu;  // set in awake, cleared in onDestroy
  mh::Handle<mh::GameObject> HandObject;
  mh::Handle<mh::GameObject> hand3d;
  mh::Handle<mh::GameObject> tutrltrigger;
  mh::Handle<mh::GameObject> accelratehand;
  mh::Handle<mh::GameObject> hand3dv2;
  mh::Handle<mh::GameObject> hand3dv3;
  bool take = false;
  bool take2 = false;
  bool take3 = false;
  bool take4 = false;
  bool take5 = false;
  bool takes6 = false;
  bool takes7 = false;
  bool takes8 = false;
  bool takes9 = false;
  int session1 = 0;
  mh::Handle<mh::Text> tutorialtext;
  bool check = false;

  static void describe(mh::TypeBuilder<WinchUI>& t);

  void awake() override;
  void onEnable() override;
  void update() override;
  void onDestroy() override;

  void winchcheck();
  void Startwinch();
  void stopwinch();
  void callonclick();
  void acaccelratehanddisable();
  void handobjectenable();
  void hand3dobjectdisable();
  void Textassign(const std::string& text);

  // The Winch of the winch object, when that object is still there.
  Winch* winch();

 private:
  bool enabledOnce_ = false;
  mh::Handle<mh::GameObject> watched_;  // the object watchedWinch_ was found on
  mh::Handle<Winch> watchedWinch_;
  void watch(mh::GameObject* obj);
  bool firstLevel();
  void setText(const std::string& text);
  static void show(const mh::Handle<mh::GameObject>& obj, bool on);
};

}  // namespace game
