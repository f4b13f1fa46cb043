/*
 * Pairs every Shape data member with a string name, and enters Shape and the look components in a
 * Registry.
 */
#include "engine/render/shape.h"

#include "engine/render/looks.h"

namespace mh {

// A member added to Shape needs its own line here to be described.
void Shape::describe(TypeBuilder<Shape>& t) {
  t.field("kind", &Shape::kind);
  t.field("size", &Shape::size);
  t.field("offset", &Shape::offset);
  t.field("color", &Shape::color);
  t.field("texture", &Shape::texture);
  t.field("textureOffset", &Shape::textureOffset);
  t.field("castShadow", &Shape::castShadow);
}

void registerShapeComponents(Registry& r) {
  r.add<Shape>("Shape");
  registerLookComponents(r);
}

}  // namespace mh
