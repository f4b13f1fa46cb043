#include "game/tow/ToeCarScript.h"

#include "engine/render/polyline.h"

namespace game {

void ToeCarScript::describe(mh::TypeBuilder<ToeCarScript>& t) {
  t.field("destination", &ToeCarScript::destination);
  t.field("dist", &ToeCarScript::dist);
  t.field("PointAlongline", &ToeCarScript::PointAlongline);
}

std::string ToeCarScript::validate() const {
  if (!destination) return "destination: the guide line's end is not set";
  return {};
}

void ToeCarScript::update() {
  linerenderer = gameObject().getComponent<mh::Polyline>();
  if (!linerenderer || !destination) return;
  if (linerenderer->positionCount() < 2) linerenderer->setPositionCount(2);
  mh::Vec3 here = transform().position();
  linerenderer->setPosition(0, here + PointAlongline);
  linerenderer->setWidth(kWidth, kWidth);
  mh::Vec3 end = destination->transform().position();
  dist = mh::distance(here, end);
  linerenderer->setPosition(1, end);
}

}  // namespace game
