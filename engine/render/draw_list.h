// What one frame draws, read from the scene without touching it: the view, the primitive
// meshes of Shape components, the ground's heightfields, polylines, and the UI's layout.
// Gathering is plain CPU work, apart from the GL calls, so it can be tested and timed on
// its own.
#pragma once

#include <functional>
#include <vector>

#include "engine/render/lighting.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/model_builder.h"
#include "engine/ui/layout.h"

namespace mh {

struct ViewSetup {
  Vec3 eye{0, 1, -10};  // with no camera in the scene: looking along +Z from here
  Quat rotation;
  float fovY = 60, nearZ = 0.3f, farZ = 1000;
  float minAspect = 0;  // as the camera's: below it the view widens to keep its breadth
  bool fromCamera = false;
  Mat4 view() const;
  Mat4 projection(float aspect) const;
  Vec3 forward() const { return rotation * Vec3::forward(); }
};

// Procedural textures a Shape may name; the GPU computes them from the mesh's coordinates.
enum class TexturePattern { None = 0, Checker, Stripes, Mud, Tread, Ground, Water };
TexturePattern texturePattern(const std::string& name);

struct DrawMesh {
  PrimitiveKind kind = PrimitiveKind::Box;
  Mat4 model;
  Color color;
  TexturePattern texture = TexturePattern::None;
  Vec2 textureOffset;
  bool castShadow = true;
  bool mirrored = false;  // negative scale: the winding flips
};

struct DrawGround {
  const void* key = nullptr;  // the heightfield, for the renderer's mesh cache
  uint64_t revision = 0;      // changes when the heights, kinds or the look do
  Mat4 model;
  std::function<GroundGrid()> grid;  // only called when the cache misses
  bool decorated = false;            // a GroundLook beside it: ruts, trees, rocks, tufts, horizon
  GroundStyle style;
};

// A mesh built once from data (a truck's body) and kept while the key's revision holds.
struct DrawModel {
  const void* key = nullptr;
  uint64_t revision = 0;
  Mat4 model;
  std::function<ModelParts()> build;  // only called when the cache misses
  float alpha = 1;                    // below 1 the whole model is drawn see-through
};

struct DrawParticle {
  Vec3 position;
  float size = 0.2f;
  Color color;
  float spin = 0;  // radians
  float glow = 0;  // 0 a soft puff, 1 a glowing spark, 2 a confetti chip, 3 a clod of mud
};

struct DrawLine {
  std::vector<Vec3> points;
  float startWidth = 0.1f, endWidth = 0.1f;
  float minPixels = 0;  // of a 720-pixel-high screen
  Color color;
};

struct DrawList {
  ViewSetup view;
  std::vector<DrawMesh> meshes;
  std::vector<DrawGround> grounds;
  std::vector<DrawLine> lines;
  std::vector<DrawModel> models;
  std::vector<DrawParticle> particles;
  std::vector<UiElement> ui;
  float time = 0;  // seconds, for moving water
  Vec2 screen;
  Lighting light;
  std::vector<DrawLamp> lamps;
};

DrawList gatherDrawList(const Engine& engine, Vec2 screen);

// The scene's main camera, heightfields and polylines, from the components that hold them
// (scene_sources.cpp keeps that knowledge in one place).
bool findMainView(const Engine& engine, ViewSetup& view);
void gatherGrounds(const Engine& engine, std::vector<DrawGround>& out);
void gatherLines(const Engine& engine, std::vector<DrawLine>& out);
void gatherModels(const Engine& engine, std::vector<DrawModel>& out);

}  // namespace mh
