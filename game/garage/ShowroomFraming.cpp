#include "game/garage/ShowroomFraming.h"

#include <cmath>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/looks.h"
#include "game/garage/CameraRotate.h"

namespace game {

void ShowroomFraming::describe(mh::TypeBuilder<ShowroomFraming>& t) {
  t.field("trucks", &ShowroomFraming::trucks);
  t.field("stand", &ShowroomFraming::stand);
  t.field("spread", &ShowroomFraming::spread);
  t.field("standShare", &ShowroomFraming::standShare);
  t.field("zoomIn", &ShowroomFraming::zoomIn);
  t.field("zoomOut", &ShowroomFraming::zoomOut);
  t.field("portraitBottom", &ShowroomFraming::portraitBottom);
  t.field("portraitTop", &ShowroomFraming::portraitTop);
  t.field("portraitFill", &ShowroomFraming::portraitFill);
  t.field("floorClearance", &ShowroomFraming::floorClearance);
}

std::string ShowroomFraming::validate() const {
  if (!gameObject().getComponent<CameraRotate>()) return "the object has no CameraRotate to frame";
  if (!(spread > 0)) return "spread: must be above 0";
  if (!(zoomIn > 0 && zoomIn <= 1 && zoomOut >= 1)) return "zoomIn, zoomOut: 0 < zoomIn <= 1 <= zoomOut";
  if (!(portraitBottom >= 0 && portraitBottom < portraitTop && portraitTop <= 1))
    return "portraitBottom, portraitTop: 0 <= portraitBottom < portraitTop <= 1";
  if (!(portraitFill > 0 && portraitFill <= 1)) return "portraitFill: must be above 0 and at most 1";
  return {};
}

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
  const mh::Vec2 screen = engine().system<mh::Input>().screenSize();
  if (!shown || (framed_.get() == shown && screen.x == framedOn_.x && screen.y == framedOn_.y)) return;
  CameraRotate* orbit = gameObject().getComponent<CameraRotate>();
  bool first = !framed_;
  if (first) sceneMinPitch_ = orbit->yMinLimit;
  framed_ = const_cast<mh::GameObject*>(shown);
  framedOn_ = screen;
  float height = 0;
  float d = spread * halfDiagonal(*shown, &height);
  if (!(d > 0)) return;
  if (stand) {
    mh::Vec3 p = stand->transform().position();
    stand->transform().setPosition({p.x, height * standShare, p.z});
  }
  mh::Vec3 offset;
  int minPitch = sceneMinPitch_;
  const mh::Camera* cam = gameObject().getComponent<mh::Camera>();
  if (cam && screen.y > screen.x && screen.x > 0) {
    const mh::TruckLook* look = shown->getComponent<mh::TruckLook>();
    float w = look->size.x + look->wheelWidth * 0.5f, l = std::max(look->size.z, 0.0f);
    float aspect = screen.x / screen.y;
    float tanV = std::tan(cam->fieldOfViewFor(aspect) * mh::kDeg2Rad * 0.5f), tanH = aspect * tanV;
    float pitch = std::max(orbit->yDeg, static_cast<float>(sceneMinPitch_)) * mh::kDeg2Rad;
    // However the truck has turned on the table: its box reaches across the view by at most
    // half its plan diagonal, and up the view by half its height plus that diagonal's tilt.
    float across = 0.5f * std::sqrt(w * w + l * l);
    float up = 0.5f * height * std::cos(pitch) + across * std::sin(pitch);
    // The band's half height on the screen's -1..1 scale is its share of the whole height.
    float band = portraitTop - portraitBottom;
    // The near corners stand up to `across` closer, so they count at that distance.
    d = std::max(across + up / (tanV * band * portraitFill), across + across / (tanH * portraitFill));
    // The box's middle (half its height) into the band's middle; the camera orbits lower on it.
    float mid = portraitBottom + portraitTop - 1;
    offset.y = mid * d * tanV - (0.5f - standShare) * height * std::cos(pitch);
    // Slid down, a shallow pitch would take the camera under the turntable: pitch no lower than
    // keeps it floorClearance over the floor the truck stands on.
    float floorY = stand ? stand->transform().position().y - height * standShare : 0;
    float standY = stand ? stand->transform().position().y : 0;
    float reach = std::sqrt(d * d + offset.y * offset.y);
    float need = mh::clamp((floorY + floorClearance - standY) / reach, -1.0f, 1.0f);
    float lowest = (std::atan2(offset.y, d) + std::asin(need)) * mh::kRad2Deg;
    minPitch = std::max(minPitch, static_cast<int>(std::ceil(lowest)));
    minPitch = std::min(minPitch, orbit->yMaxLimit);
  }
  orbit->yMinLimit = minPitch;
  orbit->viewOffset = offset;
  orbit->minDistance = d * zoomIn;
  orbit->maxDistance = d * zoomOut;
  orbit->desiredDistance = d;
  // The garage opens on the truck framed; a switch of truck glides there.
  if (first) orbit->currentDistance = d;
}

}  // namespace game
