// Says on a level's start that the truck asked for is not the player's, and which one drives
// instead (InputManager_::notOwnedCar): the garage's rotation can make a locked truck current,
// and a level started from there drives the last truck the player owned. At the first frame it
// writes the line into the notice's Text and shows the notice; the notice ends its own display.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace game {

class TruckNotice : public mh::Component {
 public:
  mh::Handle<mh::GameObject> notice;  // hidden in the scene; a Text on it or a child
  std::vector<std::string> names;     // the trucks' names, by car index

  static void describe(mh::TypeBuilder<TruckNotice>& t);
  void start() override;

  // The line for a truck asked for and the one driven instead.
  std::string line(int asked, int driven) const;
};

}  // namespace game
