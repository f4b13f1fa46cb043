/*
 * Keeps one pose per component, taken at the first enable and written back at each enable.
 */
#include "game/level/Set_fallPos.h"

namespace game {

void Set_fallPos::describe(mh::TypeBuilder<Set_fallPos>& t) {
  t.field("Prev_pos", &Set_fallPos::Prev_pos);
  t.field("i", &Set_fallPos::i);
}

void Set_fallPos::onEnable() {
  // A scene that stores a nonzero i skips the capture, so the object goes to the stored Prev_pos.
  if (i == 0) {
    Prev_pos = transform().position();
    Prev_rot = transform().rotation();
    i = 1;
  }
  transform().setPosition(Prev_pos);
  transform().setRotation(Prev_rot);
}

}  // namespace game
