/*
 * Swaps the view between the driven truck's chase camera and a look camera carried above the
 * truck. toggle does the swap for both the button and the key; update shows or hides the button
 * with the free-roam ground and moves the camera after the truck while looking. The truck is asked
 * of the winch system each time, not kept.
 */
#include "game/tow/FreeLook.h"

#include <cmath>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/cab/MouseLook.h"
#include "game/winch/winchSystem.h"

namespace game {

void FreeLook::describe(mh::TypeBuilder<FreeLook>& t) {
  t.field("look", &FreeLook::look);
  t.field("freeRoam", &FreeLook::freeRoam);
  t.field("button", &FreeLook::button);
  t.field("offset", &FreeLook::offset);
  t.field("looking", &FreeLook::looking);
  t.action("toggle", &FreeLook::toggle);
}

std::string FreeLook::validate() const {
  if (!look) return "look is not set";
  if (!look->getComponent<mh::Camera>() || !look->getComponent<MouseLook>())
    return "look: the look camera needs a Camera and a MouseLook";
  if (!freeRoam) return "freeRoam is not set";
  if (!button) return "button is not set";
  return {};
}

// Null while there is no winch system or it has no current car, so callers check the result.
mh::GameObject* FreeLook::truck() const {
  winchSystem* w = winchSystem::find(engine());
  return w && w->currentCar ? w->currentCar.get() : nullptr;
}

void FreeLook::start() {
  look->setActive(false);
  button->setActive(freeRoam->activeInHierarchy());
}

// Writes the position only, so the camera does not tip with the truck. Without a truck it stays
// where it was.
void FreeLook::follow() {
  if (mh::GameObject* t = truck()) look->transform().setPosition(t->transform().position() + offset);
}

void FreeLook::toggle() {
  // Only switching on needs the ground and a truck; switching off is let through without either.
  if (!looking && !freeRoam->activeInHierarchy()) return;
  mh::GameObject* t = truck();
  if (!looking && !t) {
    engine().log().warning("FreeLook: no truck to look from");
    return;
  }
  looking = !looking;
  if (looking) {
    // Start looking the way the truck faces, level.
    mh::Vec3 f = t->transform().forward();
    // Only the heading is kept: a forward of +z gives 0 degrees and +x gives 90, while the truck's
    // pitch and roll are dropped.
    look->transform().setRotation(mh::Quat::fromEuler({0, std::atan2(f.x, f.z) * mh::kRad2Deg, 0}));
    look->getComponent<MouseLook>()->rotationY = 0;
    follow();
    mh::GameObject* cam = t->transform().find("ChaseCam");
    // Kept so that switching back turns on this same camera, even if the current truck has changed
    // since. It stays null when the truck has no such child or the child has no Camera.
    chase_ = cam ? cam->getComponent<mh::Camera>() : nullptr;
    if (chase_) chase_->setEnabled(false);
    look->setActive(true);
  } else {
    look->setActive(false);
    if (chase_) chase_->setEnabled(true);
    chase_ = nullptr;
  }
}

void FreeLook::update() {
  bool roam = freeRoam->activeInHierarchy();
  if (button->activeSelf() != roam) button->setActive(roam);
  if (roam && engine().system<mh::Input>().keyDown("c")) toggle();
  if (looking) follow();
}

}  // namespace game
