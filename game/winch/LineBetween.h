// A polyline drawn as one segment between two objects: from `from`'s world position moved by
// `offset` to `to`'s, `width` wide. Returns the distance between the two objects' positions
// (without the offset). The winch points' cables and the towed car's guide line use it.
#pragma once

#include "engine/core/engine.h"
#include "engine/render/polyline.h"

namespace game {

inline float drawLineBetween(mh::Polyline& line, const mh::GameObject& from, mh::Vec3 offset, const mh::GameObject& to,
                             float width) {
  if (line.positionCount() < 2) line.setPositionCount(2);
  mh::Vec3 here = from.transform().position();
  line.setPosition(0, here + offset);
  line.setWidth(width, width);
  mh::Vec3 end = to.transform().position();
  line.setPosition(1, end);
  return mh::distance(here, end);
}

}  // namespace game
