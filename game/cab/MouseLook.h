// Pointer look: the horizontal pointer motion turns the object about the vertical axis and the
// vertical motion tilts it, held between -60 and 60 degrees. A rigid body on the object keeps
// its rotation frozen so physics does not fight the look.
#pragma once

#include "engine/core/engine.h"

namespace game {

class MouseLook : public mh::Component {
 public:
  enum RotationAxes { MouseXAndY = 0, MouseX = 1, MouseY = 2 };
  int axes = MouseXAndY;
  float sensitivityX = 15;
  float sensitivityY = 15;
  float minimumX = -360;
  float maximumX = 360;
  float minimumY = -60;
  float maximumY = 60;
  float rotationY = 0;  // the tilt now, degrees (up positive)

  static void describe(mh::TypeBuilder<MouseLook>& t);
  void start() override;
  void update() override;
};

}  // namespace game
