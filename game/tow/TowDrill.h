// The towing drill of the training yard, on the yard's ground: the scene events the training
// controller's messages answer to. Inside the hitch zone it says whether the truck's hitch
// collider is too far from the parking point, too close, or right ("tow now", with the tow
// button); the tow button pressed there starts the tow (`towpressed()`, bound beside the
// controller's towcar()). The towed car brought into the drop-off zone ends the tow with
// "tow finished" and, a moment later, the training-complete screen. A clock gives the
// drill its time; when it runs out, the tow is released and the reach-in-time message says so.
// The clock runs only while the driving HUD shows (not while a truck is chosen from the list),
// and a truck chosen from the list (TRUCKS) starts the drill's time again, as RETRY does.
#pragma once

#include <string>

#include "engine/core/engine.h"

namespace mh {
class Text;
}

namespace game {

class ToeEnable;

class TowDrill : public mh::Component {
 public:
  mh::Handle<ToeEnable> zone;
  mh::Handle<mh::GameObject> hitchPoint;  // where COLL should stand; its forward points away from the car
  float tolerance = 0.7f;                 // metres either way along hitchPoint's forward
  mh::Handle<mh::GameObject> dropoff;
  float dropoffRadius = 4.0f;  // metres, on the ground plane
  float completeDelay = 2.0f;
  float reachTime = 240.0f;  // seconds for the whole drill
  mh::Handle<mh::Text> clock;
  std::string outOfTimeText = "OUT OF TIME! Tap RETRY to try again";

  float timeLeft = 0;
  bool finished = false;  // the car reached the drop-off or the time ran out
  bool entered = false;   // the hitch collider has been in the zone

  static void describe(mh::TypeBuilder<TowDrill>& t);
  std::string validate() const override;

  void start() override;
  void update() override;

  void towpressed();
  void complete();

  // Where the truck's hitch collider stands along the parking point's forward axis.
  float hitchOffset() const;

 private:
  mh::GameObject* hitch() const;
  bool active() const;
  void showClock();
  int drivenCar_ = -2;
  std::string reachText_;  // the reach-in-time message as the scene has it  // the training truck the clock runs for
                           // (-2 before the first look)
};

}  // namespace game
