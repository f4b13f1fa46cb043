// An SDL window with an OpenGL 3.3 core context or an OpenGL ES 3.0 one (the dialect a
// phone's GPU speaks), functions through libepoxy. The offscreen kind is a hidden window on
// SDL's offscreen video driver (EGL on Mesa's llvmpipe, which offers both), which needs no
// display; the renderer draws into its own framebuffer object there.
#pragma once

#include <memory>
#include <string>

#include "engine/render/gl_dialect.h"

struct SDL_Window;

namespace mh {

class GlContext {
 public:
  // No display needed. When SDL's video is already running (a window is open), the hidden
  // window is made on that driver instead, sharing nothing with the visible one.
  static std::unique_ptr<GlContext> createOffscreen(GlDialect dialect, std::string* error);
  static std::unique_ptr<GlContext> createWindow(const std::string& title, int width, int height, GlDialect dialect,
                                                 std::string* error);
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  void makeCurrent();
  void swap();
  // Swaps wait for the display's refresh when it can; false when the driver refuses.
  bool setVsync(bool on);
  void drawableSize(int& w, int& h) const;
  SDL_Window* window() const { return window_; }
  bool offscreen() const { return offscreen_; }
  const std::string& rendererName() const { return renderer_; }
  GlDialect dialect() const { return dialect_; }

 private:
  GlContext() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool offscreen_ = false;
  bool videoInit_ = false;
  GlDialect dialect_ = GlDialect::Desktop;
  std::string renderer_;
  static std::unique_ptr<GlContext> create(const std::string& title, int w, int h, bool hidden, GlDialect dialect,
                                           std::string* error);
};

// True when a window can be opened: an X or Wayland display is named in the environment.
bool displayAvailable();

}  // namespace mh
