/*
 * Keeps a line's vertices, widths and colour for the renderer to read. setPositionCount sizes the
 * list first, and setPosition then fills slots that already exist, never growing it.
 */
#include "engine/render/polyline.h"

#include <string>

namespace mh {

void Polyline::describe(TypeBuilder<Polyline>& t) {
  t.field("positions", &Polyline::positions);
  t.field("startWidth", &Polyline::startWidth);
  t.field("endWidth", &Polyline::endWidth);
  t.field("minPixels", &Polyline::minPixels);
  t.field("color", &Polyline::color);
}

// A negative count empties the line; cast unchecked, it would become a huge size.
void Polyline::setPositionCount(int n) { positions.resize(static_cast<size_t>(n < 0 ? 0 : n)); }

void Polyline::setPosition(int index, Vec3 p) {
  if (index < 0 || index >= positionCount()) {
    engine().log().error("Polyline on " + gameObject().path() + ": vertex " + std::to_string(index) +
                         " is outside its " + std::to_string(positionCount()) + " vertices");
    return;
  }
  // Checked after the index; a refused point leaves the old vertex in place.
  if (!p.finite()) {
    engine().log().error("Polyline on " + gameObject().path() + ": refused a non-finite vertex");
    return;
  }
  positions[static_cast<size_t>(index)] = p;
}

Vec3 Polyline::getPosition(int index) const {
  // Unlike setPosition, this answers a bad index with a default vector and logs nothing.
  if (index < 0 || index >= positionCount()) return {};
  return positions[static_cast<size_t>(index)];
}

void Polyline::setWidth(float start, float end) {
  startWidth = start;
  endWidth = end;
}

void registerPolylineComponents(Registry& r) { r.add<Polyline>("Polyline"); }

}  // namespace mh
