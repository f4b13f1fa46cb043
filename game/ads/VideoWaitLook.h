// On a button that asks for a rewarded video: while the second network's video it asked for
// waits for the network to be ready, the button says so (its label reads `waitingText`, its
// colour dims), so a player does not tap again and again; a tap meanwhile joins that one
// video and asks for no other. Its look comes back when the video shows.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/math/math.h"

namespace game {

class VideoWaitLook : public mh::Component {
 public:
  std::string waitingText = "WAITING FOR VIDEO...";

  static void describe(mh::TypeBuilder<VideoWaitLook>& t);
  void update() override;
  void onDisable() override;

  bool waiting() const { return waiting_; }

 private:
  bool waiting_ = false;
  std::string savedText_;
  mh::Color savedColor_;
  void show(bool waiting);
};

}  // namespace game
