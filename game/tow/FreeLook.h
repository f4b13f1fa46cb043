// An optional free look in free roam: a camera over the driven truck's roof that the player
// turns and tilts with the pointer (a MouseLook on it), in place of the chase camera. The LOOK
// button, shown only on the free-roam ground, or the key "c" switches it on and back.
#pragma once

#include "engine/core/engine.h"

namespace mh {
class Camera;
}

namespace game {

class FreeLook : public mh::Component {
 public:
  mh::Handle<mh::GameObject> look;      // the look camera: a Camera marked main and a MouseLook
  mh::Handle<mh::GameObject> freeRoam;  // the free-roam ground: the look is there only
  mh::Handle<mh::GameObject> button;    // LOOK, shown while the free-roam ground is
  mh::Vec3 offset{0, 3.4f, 0};          // from the truck's position, in world axes
  bool looking = false;

  static void describe(mh::TypeBuilder<FreeLook>& t);
  std::string validate() const override;
  void start() override;
  void update() override;
  void toggle();

 private:
  mh::Handle<mh::Camera> chase_;  // the truck's chase camera, off while looking
  mh::GameObject* truck() const;
  void follow();
};

}  // namespace game
