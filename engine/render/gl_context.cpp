/*
 * Opens an SDL window with an OpenGL context of the requested dialect and ties the lifetime of
 * both to one object. The two factories differ in how they steer SDL's driver hint and in whether
 * the window is hidden; both then go through create(). It starts video, sets attributes, makes the
 * window and context, then checks what the driver really gave. A failure at any step returns null
 * with the reason in error, if given, and the destructor frees whatever had been made. On success
 * the new context is left current on the calling thread.
 */
#include "engine/render/gl_context.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "engine/render/gl_api.h"

namespace mh {

bool displayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  return (x && *x) || (w && *w);
}

std::unique_ptr<GlContext> GlContext::createOffscreen(GlDialect dialect, std::string* error) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    // Newer SDL no longer falls back to the offscreen driver on its own: name it.
    // Over SDL_VIDEODRIVER too: a picture must not depend on the caller's display.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  }
  auto c = create("mudhaul offscreen", 64, 64, true, dialect, error);
  if (c) c->offscreen_ = true;
  return c;
}

std::unique_ptr<GlContext> GlContext::createWindow(const std::string& title, int w, int h, GlDialect dialect,
                                                   std::string* error) {
  // Undoes the override createOffscreen may have left, which would otherwise put this window on
  // the offscreen driver too.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  return create(title, w, h, false, dialect, error);
}

std::unique_ptr<GlContext> GlContext::create(const std::string& title, int w, int h, bool hidden, GlDialect dialect,
                                             std::string* error) {
  std::unique_ptr<GlContext> c(new GlContext());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("SDL video: ") + SDL_GetError();
    return nullptr;
  }
  // Set only after a successful start, so the destructor's quit always pairs with an init.
  c->videoInit_ = true;
  const bool es = dialect == GlDialect::Es;
  // Context attributes are SDL's process state: set every one, so an ES context made after a
  // desktop one (or the other way) gets what it asks for.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | (hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  // The attributes above must be set by now, as SDL picks the window's pixel format from them.
  c->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!c->window_) {
    if (error) *error = std::string("SDL window: ") + SDL_GetError();
    return nullptr;
  }
  c->context_ = SDL_GL_CreateContext(c->window_);
  if (!c->context_) {
    if (error) *error = std::string(glDialectName(dialect)) + " context: " + SDL_GetError();
    return nullptr;
  }
  // The dialect, version and renderer queries below all read the current context.
  SDL_GL_MakeCurrent(c->window_, c->context_);
  c->dialect_ = currentGlDialect();
  if (c->dialect_ != dialect) {
    if (error) *error = std::string(glDialectName(dialect)) + " was asked for, the driver made another kind";
    return nullptr;
  }
#ifndef __EMSCRIPTEN__
  // epoxy reports ten times the major version plus the minor: a desktop 3.2 context gives 32 and
  // is refused.
  const int need = es ? 30 : 33;
  if (epoxy_gl_version() < need) {
    if (error)
      *error = std::string(glDialectName(dialect)) + " is needed, the driver offers version " +
               std::to_string(epoxy_gl_version());
    return nullptr;
  }
#endif
  const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  c->renderer_ = r ? r : "";
  return c;
}

GlContext::~GlContext() {
  // Context before window before video, each depending on the next. SDL counts video starts, so
  // another live GlContext keeps video running.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlContext::makeCurrent() { SDL_GL_MakeCurrent(window_, context_); }
void GlContext::swap() { SDL_GL_SwapWindow(window_); }
// The interval belongs to the current context, so call makeCurrent() first if another one is
// current.
bool GlContext::setVsync(bool on) { return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }
// In pixels, which on a high-DPI display can exceed the size passed to createWindow.
void GlContext::drawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }

}  // namespace mh
