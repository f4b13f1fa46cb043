/*
 * Redraws a line every frame from its own object to `destination`, and keeps what the drawing
 * helper returns in `dist`.
 */
#include "game/tow/ToeCarScript.h"

#include "engine/render/polyline.h"
#include "game/winch/LineBetween.h"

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
  // With no polyline or no destination nothing is drawn and `dist` keeps its last value.
  if (!linerenderer || !destination) return;
  dist = drawLineBetween(*linerenderer, gameObject(), PointAlongline, *destination, kWidth);
}

}  // namespace game
