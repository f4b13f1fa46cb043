// A polyline as plain data (a cable, a guide line): world-space vertices drawn as a strip
// whose width goes from startWidth at the first vertex to endWidth at the last. Switching
// the component off hides it; the renderer reads it as it stands each frame.
#pragma once

#include <vector>

#include "engine/core/engine.h"

namespace mh {

class Polyline : public Component {
 public:
  std::vector<Vec3> positions;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  // Never drawn thinner than this many pixels of a 720-pixel-high screen (scaled with the
  // screen's height), however far away: a thin cable stays visible. 0: the widths alone.
  float minPixels = 0;
  Color color{0.1f, 0.1f, 0.1f, 1};

  static void describe(TypeBuilder<Polyline>& t);

  int positionCount() const { return static_cast<int>(positions.size()); }
  // New vertices start at the world origin; a shorter list drops the last ones.
  void setPositionCount(int n);
  // Out-of-range indices are ignored (with a log line), as are non-finite points.
  void setPosition(int index, Vec3 p);
  Vec3 getPosition(int index) const;
  void setWidth(float start, float end);
};

using LineRenderer = Polyline;

void registerPolylineComponents(Registry& r);

}  // namespace mh
