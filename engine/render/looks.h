// Looks as plain scene data, read by the renderer and never by the game's rules:
//   GroundLook     on a heightfield's object: the route's ruts, snow, trees, rocks, tufts
//                  and the country out to the horizon around the ground
//   TruckLook      on a truck's object: the body drawn from its sizes and style, with its
//                  arches where its VehicleController's wheels are (or, on a truck that is
//                  only shown, its children named "Wheel...")
//   ParticleEmitter   puffs, splashes, sparks and confetti (see particles.h)
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace mh {

struct TruckShape;

class GroundLook : public Component {
 public:
  float routeX = 0;  // the route's centre, across the ground from its middle (metres)
  // Where the route winds: its centre's offset from routeX along the ground (values spread
  // evenly over the ground's length, linearly between); empty: a straight route.
  std::vector<float> routeBend;
  float rutGauge = 1.9f;
  float clearance = 10.5f;  // trees and rocks stay this far from the route
  float snowLine = 1e9f;    // snow above this height of the ground
  int trees = 70;
  int rocks = 24;
  int tufts = 260;
  bool horizon = true;
  static void describe(TypeBuilder<GroundLook>& t);
  std::string validate() const override;
};

class TruckLook : public Component {
 public:
  std::string style = "pickup";  // "pickup", "flatbed", "cabover", "longnose", "sixwheel"
  Vec3 size{2, 1.3f, 4.4f};      // body width, height, length (as its collider)
  float bottom = 0.25f;          // the body's underside above the hubs
  float hubHeight = 0;           // where the hubs stand in the object's axes
  float wheelDiameter = 1, wheelWidth = 0.4f;
  Color bodyColor{0.8f, 0.2f, 0.15f, 1};
  Color cabColor{0.9f, 0.9f, 0.9f, 1};
  bool winch = true;
  // The body to build from these fields; its wheel list is left empty for whoever knows
  // where the wheels are.
  TruckShape shape() const;
  static void describe(TypeBuilder<TruckLook>& t);
  std::string validate() const override;
};

void registerLookComponents(Registry& r);

}  // namespace mh
