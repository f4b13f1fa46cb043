// Which truck the training ground drives: the one last chosen in its car list ("CarName"),
// while that truck is owned; before any choice the garage's truck ("currentcarid") when owned;
// else truck 0. On the tuning screen no truck drives. Choosing another owned truck in the list
// puts it where the driven one stands, facing the same way, and hands it the winch points'
// cables and the tow; a truck switched on is always whole, and one that lost a wheel is made
// whole again when driving resumes (the lost-wheel screen closed by choosing a truck).
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace game {

class Linerenderscript;
class ToeEnable;

class TrainingTruck : public mh::Component {
 public:
  std::vector<mh::Handle<mh::GameObject>> trucks;    // by car index
  std::vector<std::string> carnames;                 // the car list's names, by car index
  std::vector<mh::Handle<Linerenderscript>> cables;  // every winch point: its cable ends at the truck's winch
  mh::Handle<ToeEnable> hitch;                       // may be absent: released before a switch
  mh::Handle<mh::GameObject> drivingUI;              // its return ends the lost-wheel flow
  int driven = -1;                                   // the car index on the ground, -1 none
  static constexpr float kStepBack = 2.0f;           // metres a repaired truck is set back

  static void describe(mh::TypeBuilder<TrainingTruck>& t);
  std::string validate() const override;
  void awake() override;
  void update() override;

  // The truck the ground should drive now, from the store.
  int chosen() const;
  void drive(int k);
  void wheelLost() { wheelLost_ = true; }

 private:
  bool wheelLost_ = false;
  bool drivingShown_ = true;
  std::vector<float> spawnY_;  // each truck's height in the scene, over the same ground
  void handOver(mh::GameObject& truck);
};

}  // namespace game
