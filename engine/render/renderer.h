// The renderer as an engine system. In the window it draws the scene in every frame's
// render phase into the window's back buffer (the window loop swaps). Anywhere, capture()
// draws the scene as it is now into an offscreen image: on the window's context when there
// is one, else on a hidden context of its own on SDL's offscreen driver, made on first use.
// It reads the scene and never changes it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/draw_list.h"
#include "engine/render/gl_dialect.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/particles.h"

namespace mh {

class GlContext;

// An 8-bit RGBA picture, rows from the top.
struct RgbaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  // Pixel (x, y) with y from the bottom, as screen points are.
  Color at(int x, int yFromBottom) const;
};

bool writePng(const RgbaImage& image, const std::string& file, std::string* error);

struct RenderTimings {
  double gatherMs = 0;  // reading the scene into a draw list
  double drawMs = 0;    // issuing GL calls
  double finishMs = 0;  // waiting for the GL driver to finish (and reading pixels back)
};

class Renderer : public EngineSystem {
 public:
  explicit Renderer(Engine& engine);
  ~Renderer() override;

  // Draws into this window from now on; null stops.
  void attachWindow(GlContext* window);
  // Moves the particles (with or without a window: pictures show them too) and draws.
  void render() override;
  void objectDestroyed(GameObject& obj) override { particles_.objectDestroyed(obj); }

  // The OpenGL its own offscreen context speaks (a window's context speaks its own): made on
  // first use, and made again in the new dialect on the next picture after a change.
  void setDialect(GlDialect dialect);
  GlDialect dialect() const { return dialect_; }
  // Multisampling of offscreen pictures (1: none).
  void setCaptureSamples(int samples) { captureSamples_ = samples; }
  bool capture(int width, int height, RgbaImage& out, std::string* error);
  // Draws a frame offscreen and waits for it, reading nothing back (for timing frames).
  bool drawOffscreen(int width, int height, std::string* error);
  // What the GL side may leave out, for measuring; applies to every context's renderer.
  GlSettings& settings() { return settings_; }
  // How much a frame draws (render_quality.h); applies to every context's renderer and to the
  // particles' emission, from the next frame.
  RenderQuality& quality() { return quality_; }
  ParticleSystem& particles() { return particles_; }
  const RenderTimings& lastTimings() const { return timings_; }
  const GlStats& lastStats() const;
  const std::string& glRendererName() const;

 private:
  Engine& engine_;
  GlContext* window_ = nullptr;
  std::unique_ptr<GlRenderer> windowGl_;
  std::unique_ptr<GlContext> offscreen_;
  std::unique_ptr<GlRenderer> offscreenGl_;
  int captureSamples_ = 4;
  GlDialect dialect_ = GlDialect::Desktop;
  GlSettings settings_;
  RenderQuality quality_;
  ParticleSystem particles_;
  DrawList gather(Vec2 screen);
  GlRenderer* offscreenRenderer(std::string* error);
  RenderTimings timings_;
  GlRenderer* lastUsed_ = nullptr;
  GlRenderer* rendererFor(GlContext& ctx, std::unique_ptr<GlRenderer>& slot, std::string* error);
  // A frame offscreen, read back into `out` when given, else only waited for.
  bool renderTo(int width, int height, RgbaImage* out, std::string* error);
};

// The engine's renderer, added by the host the first time it draws (a window, a picture),
// after the systems the engine runs with (addEngineSystems); later calls return it.
// Components only find it (findSystem): a headless game has none.
Renderer& addRenderer(Engine& engine);

}  // namespace mh
