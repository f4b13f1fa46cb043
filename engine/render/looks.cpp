/*
 * Holds the checks and registration of the look components, and the step from a TruckLook to the
 * TruckShape its body is built from. Both validate methods stop at the first broken rule and
 * return its message, or an empty string when the values pass. registerLookComponents also
 * registers the particle and lighting components, so a caller needs only that one call.
 */
#include "engine/render/looks.h"

#include <cmath>

#include "engine/render/lighting.h"
#include "engine/render/model_builder.h"
#include "engine/render/particles.h"

namespace mh {

void GroundLook::describe(TypeBuilder<GroundLook>& t) {
  t.field("routeX", &GroundLook::routeX);
  t.field("routeBend", &GroundLook::routeBend);
  t.field("rutGauge", &GroundLook::rutGauge);
  t.field("clearance", &GroundLook::clearance);
  t.field("snowLine", &GroundLook::snowLine);
  t.field("trees", &GroundLook::trees);
  t.field("rocks", &GroundLook::rocks);
  t.field("tufts", &GroundLook::tufts);
  t.field("horizon", &GroundLook::horizon);
}

std::string GroundLook::validate() const {
  // The float limits are negated ranges so that NaN fails them. A gauge of exactly 0 is refused, a
  // clearance of 0 is allowed.
  if (!isFinite(routeX) || !(rutGauge > 0 && rutGauge < 20) || !(clearance >= 0 && clearance < 1000))
    return "routeX must be finite, rutGauge 0 to 20 and clearance 0 to 1000 metres";
  if (trees < 0 || trees > 5000 || rocks < 0 || rocks > 5000 || tufts < 0 || tufts > 20000)
    return "trees and rocks must be 0 to 5000, tufts 0 to 20000";
  // Infinity passes: like the huge default, it puts the snow above any ground.
  if (std::isnan(snowLine)) return "snowLine must be a number";
  // An empty list skips the loop and passes, as a straight route. NaN and infinite offsets fail
  // the comparison.
  for (float b : routeBend)
    if (!(std::fabs(b) < 1000)) return "routeBend must be offsets under 1000 metres";
  return {};
}

// hubHeight is not carried over: the shape's bottom is measured from the hubs, so whoever places
// the body must add hubHeight, as gatherLighting does for the lamps.
TruckShape TruckLook::shape() const {
  TruckShape s;
  s.style = style;
  s.size = size;
  s.bottom = bottom;
  s.wheelDiameter = wheelDiameter;
  s.wheelWidth = wheelWidth;
  s.body = bodyColor;
  s.cab = cabColor;
  s.winch = winch;
  return s;
}

void TruckLook::describe(TypeBuilder<TruckLook>& t) {
  t.field("style", &TruckLook::style);
  t.field("size", &TruckLook::size);
  t.field("bottom", &TruckLook::bottom);
  t.field("hubHeight", &TruckLook::hubHeight);
  t.field("wheelDiameter", &TruckLook::wheelDiameter);
  t.field("wheelWidth", &TruckLook::wheelWidth);
  t.field("bodyColor", &TruckLook::bodyColor);
  t.field("cabColor", &TruckLook::cabColor);
  t.field("winch", &TruckLook::winch);
}

std::string TruckLook::validate() const {
  // The match is exact, capitals included. A new style has to be added to this test and to the
  // message.
  if (style != "pickup" && style != "flatbed" && style != "cabover" && style != "longnose" && style != "sixwheel")
    return "style must be \"pickup\", \"flatbed\", \"cabover\", \"longnose\" or \"sixwheel\", not \"" + style + "\"";
  // The limits themselves are excluded: a width of exactly 0.5 is refused.
  if (!(size.x > 0.5f && size.y > 0.3f && size.z > 1.5f) || !(size.x < 20 && size.y < 20 && size.z < 40))
    return "size must be a truck's: 0.5 to 20 wide, 0.3 to 20 high, 1.5 to 40 long";
  // bottom may be 0, and hubHeight may be negative since it is a position in the object's axes,
  // not a size.
  if (!(wheelDiameter > 0.1f && wheelDiameter < 10 && wheelWidth > 0.05f && wheelWidth < 5) ||
      !(bottom >= 0 && bottom < 10) || !(hubHeight > -10 && hubHeight < 10))
    return "wheel sizes and bottom must be a truck's (wheelDiameter 0.1 to 10, wheelWidth 0.05 to 5, bottom 0 to 10, "
           "hubHeight -10 to 10)";
  return {};
}

void registerLookComponents(Registry& r) {
  r.add<GroundLook>("GroundLook");
  r.add<TruckLook>("TruckLook");
  registerParticleComponents(r);
  registerLightingComponents(r);
}

}  // namespace mh
