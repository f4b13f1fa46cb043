/*
 * Fits a showroom camera's orbit to the truck on display. Each update looks under the listed
 * parents for the first active child with a TruckLook, and when that is a different truck from the
 * one last framed, its size sets the CameraRotate's near, far and wanted distances. The stand is
 * then raised to a share of the truck's height, keeping its x and z.
 */
#include "game/cab/ShowroomFraming.h"

#include <cmath>

#include "engine/render/looks.h"
#include "game/cab/CameraRotate.h"

namespace game {

void ShowroomFraming::describe(mh::TypeBuilder<ShowroomFraming>& t) {
  t.field("trucks", &ShowroomFraming::trucks);
  t.field("stand", &ShowroomFraming::stand);
  t.field("spread", &ShowroomFraming::spread);
  t.field("standShare", &ShowroomFraming::standShare);
  t.field("zoomIn", &ShowroomFraming::zoomIn);
  t.field("zoomOut", &ShowroomFraming::zoomOut);
}

std::string ShowroomFraming::validate() const {
  if (!gameObject().getComponent<CameraRotate>()) return "the object has no CameraRotate to frame";
  if (!(spread > 0)) return "spread: must be above 0";
  // These bounds keep minDistance <= desiredDistance <= maxDistance in update, so the framed
  // distance lies inside its own zoom range.
  if (!(zoomIn > 0 && zoomIn <= 1 && zoomOut >= 1)) return "zoomIn, zoomOut: 0 < zoomIn <= 1 <= zoomOut";
  return {};
}

// Half the diagonal of a box round the truck, a size that does not depend on the side being
// viewed: 2 wide, 3 high and 6 long gives sqrt(49) / 2 = 3.5. Without a look it returns 0 and
// leaves height untouched.
float ShowroomFraming::halfDiagonal(const mh::GameObject& truck, float* height) {
  const mh::TruckLook* look = truck.getComponent<mh::TruckLook>();
  if (!look) return 0;
  // The body box is the lower body; the cab stands about as high again over it.
  float h = look->hubHeight + look->bottom + look->size.y * 1.9f;
  float w = look->size.x + look->wheelWidth * 0.5f;
  float l = std::max(look->size.z, 0.0f);
  if (height) *height = h;
  return 0.5f * std::sqrt(w * w + h * h + l * l);
}

void ShowroomFraming::update() {
  const mh::GameObject* shown = nullptr;
  for (const auto& parent : trucks) {
    if (!parent || !parent->activeInHierarchy()) continue;
    for (int i = 0; i < parent->transform().childCount() && !shown; ++i) {
      const mh::GameObject& c = parent->transform().child(i);
      if (c.activeInHierarchy() && !c.destroyed() && c.getComponent<mh::TruckLook>()) shown = &c;
    }
    if (shown) break;
  }
  // Framing the same truck again each frame would undo the player's zoom.
  if (!shown || framed_.get() == shown) return;
  bool first = !framed_;
  framed_ = const_cast<mh::GameObject*>(shown);
  float height = 0;
  float d = spread * halfDiagonal(*shown, &height);
  if (!(d > 0)) return;
  CameraRotate* orbit = gameObject().getComponent<CameraRotate>();
  // With d = 6, zoomIn 0.5 and zoomOut 1.5, the orbit may range from 3 to 9.
  orbit->minDistance = d * zoomIn;
  orbit->maxDistance = d * zoomOut;
  orbit->desiredDistance = d;
  // The garage opens on the truck framed; a switch of truck glides there.
  if (first) orbit->currentDistance = d;
  if (stand) {
    mh::Vec3 p = stand->transform().position();
    stand->transform().setPosition({p.x, height * standShare, p.z});
  }
}

}  // namespace game
