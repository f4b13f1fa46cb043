/*
 * Turns the scene's lighting component into the plain values of one frame and places the trucks'
 * head lamps. gatherLighting takes the SceneLighting it finds, or the defaults, and then derives
 * two lamps from each TruckLook while the head lamps are on. values and set carry the same eight
 * fields in opposite directions, so a field added to Lighting has to be added to both.
 */
#include "engine/render/lighting.h"

#include <algorithm>
#include <cmath>

#include "engine/render/looks.h"

namespace mh {

void SceneLighting::describe(TypeBuilder<SceneLighting>& t) {
  t.field("sunColor", &SceneLighting::sunColor);
  t.field("ambientSky", &SceneLighting::ambientSky);
  t.field("ambientGround", &SceneLighting::ambientGround);
  t.field("skyColor", &SceneLighting::skyColor);
  t.field("fogColor", &SceneLighting::fogColor);
  t.field("fogDensity", &SceneLighting::fogDensity);
  t.field("sunGlow", &SceneLighting::sunGlow);
  t.field("headlamps", &SceneLighting::headlamps);
}

// Each test is a negated range, so NaN, which fails every comparison, is refused too. Alpha is not
// checked.
std::string SceneLighting::validate() const {
  for (const Color& c : {sunColor, ambientSky, ambientGround, skyColor, fogColor})
    for (float v : {c.r, c.g, c.b})
      if (!(v >= 0 && v <= 4)) return "colours must be 0 to 4 in each channel";
  if (!(fogDensity >= 0 && fogDensity <= 50)) return "fogDensity must be 0 to 50";
  if (!(sunGlow >= 0 && sunGlow <= 4) || !(headlamps >= 0 && headlamps <= 4))
    return "sunGlow and headlamps must be 0 to 4";
  return {};
}

Lighting SceneLighting::values() const {
  // Filled by position: the order must match Lighting's declaration, as two swapped colours would
  // still compile.
  return {sunColor, ambientSky, ambientGround, skyColor, fogColor, fogDensity, sunGlow, headlamps};
}

void SceneLighting::set(const Lighting& l) {
  sunColor = l.sunColor;
  ambientSky = l.ambientSky;
  ambientGround = l.ambientGround;
  skyColor = l.skyColor;
  fogColor = l.fogColor;
  fogDensity = l.fogDensity;
  sunGlow = l.sunGlow;
  headlamps = l.headlamps;
}

void gatherLighting(const Engine& engine, Vec3 eye, Lighting& light, std::vector<DrawLamp>& lamps) {
  const SceneLighting* scene = engine.findObjectOfType<SceneLighting>();
  light = scene ? scene->values() : Lighting{};
  lamps.clear();
  // The list is already cleared here, so lamps of an earlier call never linger when the head lamps
  // are off.
  if (!(light.headlamps > 0)) return;
  for (const TruckLook* look : engine.findObjectsOfType<TruckLook>()) {
    const Transform& t = look->gameObject().transform();
    // A little under the bonnet's top at the front corners, aimed a few degrees down the road.
    float y = look->hubHeight + look->bottom + look->size.y * 0.3f;
    // With the default look the lamps sit at x -0.68 and 0.68, y 0.25 + 1.3 * 0.3 = 0.64 and z
    // 2.25, just ahead of the body's front.
    for (float side : {-1.0f, 1.0f}) {
      Vec3 local{side * look->size.x * 0.34f, y, look->size.z * 0.5f + 0.05f};
      DrawLamp l;
      l.position = t.position() + t.rotation() * local;
      l.direction = (t.rotation() * Vec3{0, -0.1f, 1}).normalized();
      l.strength = light.headlamps;
      lamps.push_back(l);
    }
  }
  std::stable_sort(lamps.begin(), lamps.end(), [eye](const DrawLamp& a, const DrawLamp& b) {
    return (a.position - eye).length() < (b.position - eye).length();
  });
  // Cut only after the sort, so the farthest go: three trucks give six lamps, and the last two are
  // dropped.
  if (lamps.size() > static_cast<size_t>(kMaxLamps)) lamps.resize(kMaxLamps);
}

void registerLightingComponents(Registry& r) { r.add<SceneLighting>("SceneLighting"); }

}  // namespace mh
