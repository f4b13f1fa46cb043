// An object's look as plain data: a primitive mesh with a size and a colour, drawn by the
// renderer at the object's transform. Trucks, wheels, rocks, logs, gates, garage props.
#pragma once

#include <string>

#include "engine/core/engine.h"

namespace mh {

class Shape : public Component {
 public:
  std::string kind = "box";  // a primitive's name (mesh_builder.h): "box", "cylinder", "tyre", "rock"...
  Vec3 size{1, 1, 1};        // full extents; a cylinder's axis is its local X (a wheel)
  Vec3 offset;               // from the object's origin, in local axes
  Color color{0.8f, 0.8f, 0.8f, 1};
  std::string texture;  // "", "checker", "stripes", "mud", "tread", "water"
  Vec3 textureOffset;   // scrolled by components (a material texture offset)
  bool castShadow = true;
  static void describe(TypeBuilder<Shape>& t);
};

// Registers the look components too (looks.h, particles.h).
void registerShapeComponents(Registry& r);

}  // namespace mh
