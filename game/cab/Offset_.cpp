/*
 * Shifts a Shape's texture offset every frame; validate reports an object without the Shape, which
 * update uses unchecked.
 */
#include "game/cab/Offset_.h"

#include "engine/render/shape.h"

namespace game {

void Offset_::describe(mh::TypeBuilder<Offset_>& t) { t.field("Speed", &Offset_::Speed); }

std::string Offset_::validate() const {
  if (!gameObject().getComponent<mh::Shape>()) return "the object has no Shape whose texture could scroll";
  return {};
}

void Offset_::update() {
  mh::Shape* s = gameObject().getComponent<mh::Shape>();
  // At 0.01 a full texture width passes in 100 frames.
  s->textureOffset.x -= Speed;
}

}  // namespace game
