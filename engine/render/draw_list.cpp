#include "engine/render/draw_list.h"

#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/shape.h"

namespace mh {

Mat4 ViewSetup::view() const {
  // The camera looks along its local +Z with +X to the right; GL looks down -Z, so the
  // inverse of the camera's pose is followed by a flip of Z (the winding flips with it).
  Mat4 v = Mat4::trs(eye, rotation, Vec3::one()).inverse();
  for (int c = 0; c < 4; ++c) v.at(2, c) = -v.at(2, c);
  return v;
}

Mat4 ViewSetup::projection(float aspect) const {
  return Mat4::perspective(fitFieldOfView(fovY, minAspect, aspect), aspect, nearZ, farZ);
}

TexturePattern texturePattern(const std::string& name) {
  if (name == "checker") return TexturePattern::Checker;
  if (name == "stripes") return TexturePattern::Stripes;
  if (name == "mud") return TexturePattern::Mud;
  if (name == "tread") return TexturePattern::Tread;
  if (name == "ground") return TexturePattern::Ground;
  if (name == "water") return TexturePattern::Water;
  return TexturePattern::None;
}

namespace {

Mat4 scaleMat(Vec3 s) {
  Mat4 m;
  m.at(0, 0) = s.x;
  m.at(1, 1) = s.y;
  m.at(2, 2) = s.z;
  return m;
}

void gatherShapes(const GameObject& obj, std::vector<DrawMesh>& out) {
  if (!obj.activeInHierarchy() || obj.destroyed()) return;
  for (const Shape* s : obj.getComponents<Shape>()) {
    if (!s->enabled() || s->color.a <= 0) continue;
    const Transform& t = obj.transform();
    Vec3 ls = t.lossyScale();
    DrawMesh d;
    d.kind = primitiveKind(s->kind);
    // The offset is in the object's local axes, so it scales and turns with it.
    d.model = Mat4::trs(t.position(), t.rotation(), ls) * Mat4::trs(s->offset, Quat::identity(), Vec3::one()) *
              scaleMat(s->size);
    d.color = s->color;
    d.texture = texturePattern(s->texture);
    d.textureOffset = {s->textureOffset.x, s->textureOffset.y};
    d.castShadow = s->castShadow;
    d.mirrored = ls.x * ls.y * ls.z * s->size.x * s->size.y * s->size.z < 0;
    out.push_back(d);
  }
  for (const auto& ch : obj.childrenOwned()) gatherShapes(*ch, out);
}

}  // namespace

DrawList gatherDrawList(const Engine& engine, Vec2 screen) {
  DrawList d;
  d.screen = screen;
  findMainView(engine, d.view);
  for (const auto& r : engine.roots()) gatherShapes(*r, d.meshes);
  gatherGrounds(engine, d.grounds);
  gatherLines(engine, d.lines);
  gatherModels(engine, d.models);
  gatherLighting(engine, d.view.eye, d.light, d.lamps);
  d.time = const_cast<Engine&>(engine).time().time();
  d.ui = collectUi(engine, screen);
  return d;
}

}  // namespace mh
