// How the world is lit, as plain scene data the renderer reads: the sun's colour, the sky's
// and the ground's share of the ambient light, the sky's colour overhead, the fog's colour
// and thickness, and how bright the trucks' head lamps shine. The first active and enabled
// SceneLighting of the loaded scenes is used; with none, the defaults (a clear day).
#pragma once

#include <vector>

#include "engine/core/engine.h"

namespace mh {

// The light of one frame.
struct Lighting {
  Color sunColor{0.95f, 0.893f, 0.779f, 1};
  Color ambientSky{0.52f, 0.58f, 0.68f, 1};     // light on faces turned up
  Color ambientGround{0.30f, 0.26f, 0.21f, 1};  // and on faces turned down
  Color skyColor{0.30f, 0.50f, 0.82f, 1};       // overhead; it blends into the fog at the horizon
  Color fogColor{0.74f, 0.79f, 0.82f, 1};
  float fogDensity = 1;  // times the usual haze: at 5 a truck is lost in the fog at about 60 m
  float sunGlow = 1;     // the sun's disc and halo in the sky (0: none)
  float headlamps = 0;   // brightness of the trucks' head lamps (0: off, 1: a night's full beam)
};

class SceneLighting : public Component {
 public:
  Color sunColor = Lighting{}.sunColor;
  Color ambientSky = Lighting{}.ambientSky;
  Color ambientGround = Lighting{}.ambientGround;
  Color skyColor = Lighting{}.skyColor;
  Color fogColor = Lighting{}.fogColor;
  float fogDensity = Lighting{}.fogDensity;
  float sunGlow = Lighting{}.sunGlow;
  float headlamps = Lighting{}.headlamps;

  static void describe(TypeBuilder<SceneLighting>& t);
  std::string validate() const override;
  Lighting values() const;
  void set(const Lighting& l);
};

// A lamp the renderer lights the world with: a cone from `position` along `direction`.
struct DrawLamp {
  Vec3 position;
  Vec3 direction;  // unit length
  float range = 45;
  float strength = 1;
};

// The lighting of the loaded scenes (the first active, enabled SceneLighting, or a clear
// day) and, while their lamps are on, two head lamps at the front of each shown truck body,
// at most kMaxLamps, the nearest to `eye` first.
constexpr int kMaxLamps = 4;
void gatherLighting(const Engine& engine, Vec3 eye, Lighting& light, std::vector<DrawLamp>& lamps);
void registerLightingComponents(Registry& r);

}  // namespace mh
