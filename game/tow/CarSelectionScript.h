// The training scene's car list: one mycarscript button per truck. Every frame each button
// shows its truck's video progress and marks; a press on a locked truck asks for a video
// that counts toward that truck's unlock (the same counters and keys as the garage's).
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace game {

class mycarscript;

class CarSelectionScript : public mh::Component {
 public:
  std::vector<std::string> carnames;
  std::vector<mh::Handle<mycarscript>> mycars;
  static CarSelectionScript* css;  // set in start, cleared in onDestroy

  static void describe(mh::TypeBuilder<CarSelectionScript>& t);
  std::string validate() const override;
  void start() override;
  void update() override;
  void onDestroy() override;

  void watchavideomethod();
  void watchedvideo();
};

}  // namespace game
