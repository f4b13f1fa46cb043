// The OpenGL side of drawing a DrawList: shaders, the unit primitive meshes, cached ground
// meshes, the sun's shadow map, the sky, fogged distance, ribbons for polylines, and the
// UI (panels, sprites, fills, sliders, scroll bars, text). Needs a current GL 3.3 context;
// one per context. Draws into whatever framebuffer is bound.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/font.h"

namespace mh {

struct GlStats {
  int meshes = 0;
  int grounds = 0;
  int lines = 0;
  int uiDraws = 0;
  int groundBuilds = 0;  // ground meshes built (cache misses) this frame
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

  // An offscreen target of the given size (multisampled when samples > 1); bind it, draw,
  // then read it back resolved. Rows come top first, 4 bytes a pixel.
  bool bindOffscreen(int width, int height, int samples, std::string* error);
  void readOffscreen(std::vector<uint8_t>& rgba);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  GlStats stats_;
};

}  // namespace mh
