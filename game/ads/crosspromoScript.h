// Shows or hides one cross-promotion image; buttons of the scene call it.
#pragma once

#include "engine/core/engine.h"

namespace game {

class crosspromoScript : public mh::Component {
 public:
  mh::Handle<mh::GameObject> crosspromoimage;

  static void describe(mh::TypeBuilder<crosspromoScript>& t) {
    t.field("crosspromoimage", &crosspromoScript::crosspromoimage);
    t.action("enablecp", &crosspromoScript::enablecp);
    t.action("disablecp", &crosspromoScript::disablecp);
  }
  void enablecp() { crosspromoimage->setActive(true); }
  void disablecp() { crosspromoimage->setActive(false); }
};

}  // namespace game
