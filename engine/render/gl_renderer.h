// The OpenGL side of drawing a DrawList: shaders, the unit primitive meshes, cached ground
// meshes, the sun's shadow map, the sky, fogged distance, ribbons for polylines, and the
// UI (panels, sprites, fills, sliders, scroll bars, text). Needs a current OpenGL 3.3 core or
// OpenGL ES 3.0 context, whose dialect it writes its shaders in; one per context. Draws into
// whatever framebuffer is bound.
//
// A frame is the frame plan (frame_plan.h: batches, levels of detail, culling, the shadow fit;
// no GL) and then one pass each, in this order: the sun's shadow map, the sky (after the world
// where nothing was drawn), the solid world, polylines, see-through meshes, particles, the world
// stretched over the screen when drawn below full resolution, and the UI. The shaders are in
// engine/render/shaders/.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/font.h"
#include "engine/render/render_quality.h"

namespace mh {

struct GlStats {
  int meshes = 0;  // instances drawn in the main pass (primitives, models, decor)
  int culled = 0;  // instances left out of the main pass, off screen or beyond the fog
  int shadowCasters = 0;
  int drawCalls = 0;
  int particles = 0;
  int grounds = 0;
  int lines = 0;
  int uiDraws = 0;
  int groundBuilds = 0;      // ground meshes built (cache misses) this frame
  long mainTriangles = 0;    // triangles sent to the main pass (the driver transforms each one's corners)
  long shadowTriangles = 0;  // and to the shadow map
  long fragments = 0;        // with countFragments: shaded in the world, the sky, the see-through meshes and particles
  std::string glError;       // with checkErrors: the frame's first GL error and its pass ("sky: GL error 0x0502")
};

// Switches for measuring what each part of a frame costs; the defaults are what ships.
struct GlSettings {
  bool shadows = true;
  bool skyLast = true;  // the sky after the world, only where nothing was drawn
  bool culling = true;  // by the view's frustum and the fog's reach, in both passes
  bool decor = true;    // trees, rocks, tufts and the country around the ground
  bool particles = true;
  bool ui = true;
  bool overlap = true;  // flush after each stage, so the driver draws one while the next is sent
  // Count the fragments shaded (those that pass the depth test) into GlStats::fragments: how
  // many times over each pixel is shaded. An occlusion query the frame then waits for; desktop
  // GL only (OpenGL ES tells only whether any sample passed), elsewhere the count stays 0.
  bool countFragments = false;
  // Asks the driver for errors after every pass (a round trip each), into GlStats::glError.
  bool checkErrors = false;
};

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the shaders and uploads the meshes and the font; false and why on failure.
  bool init(std::string* error);
  void draw(const DrawList& list, int width, int height);
  const GlStats& stats() const { return stats_; }
  GlSettings& settings() { return settings_; }
  RenderQuality& quality() { return quality_; }

  // An offscreen target of the given size (multisampled when samples > 1); bind it, draw,
  // then read it back resolved. Rows come top first, 4 bytes a pixel.
  bool bindOffscreen(int width, int height, int samples, std::string* error);
  void readOffscreen(std::vector<uint8_t>& rgba);
  // Waits until the GPU has drawn everything (for timing frames that are not read back).
  void finish();

  struct Impl;  // the GL objects and the passes over them (gl_renderer.cpp)

 private:
  std::unique_ptr<Impl> impl_;
  GlStats stats_;
  GlSettings settings_;
  RenderQuality quality_;
};

}  // namespace mh
