/*
 * Brings up SDL video, a window and a current OpenGL context in one pass through create(), which
 * both public factories share. Each stage is recorded in the object as soon as it succeeds, so an
 * early null return lets the destructor undo just what was reached. The factories touch the driver
 * hint only while video is down, because SDL reads it when video starts.
 */
#include "engine/render/gl_context.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

namespace mh {

bool displayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

std::unique_ptr<GlContext> GlContext::createOffscreen(std::string* error) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    // Newer SDL no longer falls back to the offscreen driver on its own: name it.
    // Over SDL_VIDEODRIVER too: a picture must not depend on the caller's display.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  }
  auto c = create("mudhaul offscreen", 64, 64, true, error);
  if (c) c->offscreen_ = true;
  return c;
}

std::unique_ptr<GlContext> GlContext::createWindow(const std::string& title, int w, int h, std::string* error) {
  // Clears the override an earlier offscreen context may have left; with it still set, this window
  // would open on the offscreen driver and never be seen.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  return create(title, w, h, false, error);
}

std::unique_ptr<GlContext> GlContext::create(const std::string& title, int w, int h, bool hidden, std::string* error) {
  std::unique_ptr<GlContext> c(new GlContext());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("SDL video: ") + SDL_GetError();
    return nullptr;
  }
  // SDL counts subsystem starts, so each context gives back only its own and others stay alive.
  c->videoInit_ = true;
  // SDL applies these attributes when the window and context are created, so they must be set
  // first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | (hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  c->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!c->window_) {
    if (error) *error = std::string("SDL window: ") + SDL_GetError();
    return nullptr;
  }
  c->context_ = SDL_GL_CreateContext(c->window_);
  if (!c->context_) {
    if (error) *error = std::string("OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(c->window_, c->context_);
  // Needs the context made current above; the version reads as major * 10 + minor, so 3.3 is 33.
  if (epoxy_gl_version() < 33) {
    if (error) *error = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version());
    return nullptr;
  }
  const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  c->renderer_ = r ? r : "";
  return c;
}

GlContext::~GlContext() {
  // The context goes before its window, and both before the video subsystem they depend on.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlContext::makeCurrent() { SDL_GL_MakeCurrent(window_, context_); }
void GlContext::swap() { SDL_GL_SwapWindow(window_); }
// The swap interval belongs to the current context, so call makeCurrent() first when several
// exist.
bool GlContext::setVsync(bool on) { return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }
void GlContext::drawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }

}  // namespace mh
