// One button of the training scene's car list (CarSelectionScript): its truck's video
// progress, the watch-a-video and chosen marks, and the press.
#pragma once

#include "engine/core/engine.h"
#include "engine/ui/ui.h"

namespace game {

class mycarscript : public mh::Component {
 public:
  mh::Handle<mh::GameObject> watchavideo;
  mh::Handle<mh::GameObject> Selected;
  int Carno = 0;
  mh::Handle<mh::Text> watchedvideos;

  static void describe(mh::TypeBuilder<mycarscript>& t);
  std::string validate() const override;

  void CarSelected();
  void displayvideotext();
  void DisplayUI();
};

}  // namespace game
