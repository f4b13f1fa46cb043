/*
 * Ties the engine's scene to OpenGL: each picture is gathered into a draw list and drawn by the
 * GlRenderer of whichever context is in use. render() moves the particles and draws to the window,
 * while capture and drawOffscreen share renderTo, which leaves the particles where they are. A
 * GlRenderer belongs to one context, so that context is made current before the renderer is
 * created, used or destroyed.
 */
#include "engine/render/renderer.h"

#include <chrono>

#include "engine/input/input.h"
#include "engine/render/gl_api.h"
#include "engine/render/gl_context.h"
#include "engine/render/gl_renderer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace mh {

namespace {
double msSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}
// lastStats and glRendererName return references, so their fallbacks must outlive the call.
const GlStats kNoStats{};
const std::string kNoName;
}  // namespace

Color RgbaImage::at(int x, int yFromBottom) const {
  if (x < 0 || x >= width || yFromBottom < 0 || yFromBottom >= height) return {0, 0, 0, 0};
  // Rows are stored from the top, so y is flipped: in a 10 by 4 picture, (3, 0) is in row 3, at
  // byte (3 * 10 + 3) * 4 = 132.
  size_t i = (static_cast<size_t>(height - 1 - yFromBottom) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return {pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f, pixels[i + 3] / 255.0f};
}

bool writePng(const RgbaImage& image, const std::string& file, std::string* error) {
  if (image.width <= 0 || image.height <= 0) {
    if (error) *error = "nothing to write: the picture is empty";
    return false;
  }
  if (!stbi_write_png(file.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
    if (error) *error = "cannot write " + file;
    return false;
  }
  return true;
}

Renderer::Renderer(Engine& engine) : engine_(engine) {}

Renderer& addRenderer(Engine& engine) {
  if (Renderer* r = engine.findSystem<Renderer>()) return *r;
  return engine.addSystem<Renderer>(engine);
}

Renderer::~Renderer() {
  // GL objects go with their own context current.
  if (offscreenGl_) {
    offscreen_->makeCurrent();
    offscreenGl_.reset();
  }
  if (windowGl_ && window_) {
    window_->makeCurrent();
    windowGl_.reset();
  }
}

// The previous window's context must still exist here, since its GL objects are freed in it.
void Renderer::attachWindow(GlContext* window) {
  if (windowGl_ && window_) {
    window_->makeCurrent();
    windowGl_.reset();
  }
  window_ = window;
}

void Renderer::setDialect(GlDialect dialect) {
  if (dialect == dialect_) return;
  dialect_ = dialect;
  if (!offscreen_) return;
  // Cleared before the renderer it points to is destroyed, because lastStats would read through
  // it.
  if (lastUsed_ == offscreenGl_.get()) lastUsed_ = nullptr;
  offscreen_->makeCurrent();
  offscreenGl_.reset();
  offscreen_.reset();
  // Hands the thread back to the window's context after the offscreen one is gone.
  if (window_) window_->makeCurrent();
}

GlRenderer* Renderer::rendererFor(GlContext& ctx, std::unique_ptr<GlRenderer>& slot, std::string* error) {
  ctx.makeCurrent();
  if (!slot) {
    auto r = std::make_unique<GlRenderer>();
    if (!r->init(error)) return nullptr;
    // Filled only after init succeeds, so a failed start leaves the slot empty and a later call
    // tries again.
    slot = std::move(r);
  }
  return slot.get();
}

DrawList Renderer::gather(Vec2 screen) {
  DrawList list = gatherDrawList(engine_, screen);
  // This switch only hides the particles; render() goes on simulating them.
  if (settings_.particles) particles_.pool().appendDraws(list.particles);
  return list;
}

void Renderer::render() {
  // Set before the update so a changed share already counts in this frame's emission.
  particles_.setShare(quality_.particleShare);
  particles_.update(engine_, engine_.time().deltaTime());
  if (!window_) return;
  std::string err;
  GlRenderer* gl = rendererFor(*window_, windowGl_, &err);
  if (!gl) {
    engine_.log().error("renderer: " + err);
    // Detaches the window so the error is not logged every frame; drawing resumes only after
    // another attachWindow.
    window_ = nullptr;
    return;
  }
  int w = 0, h = 0;
  window_->drawableSize(w, h);
  auto t0 = std::chrono::steady_clock::now();
  Vec2 screen{static_cast<float>(w), static_cast<float>(h)};
  // The list is laid out in Input's screen size when there is one, while draw still gets the
  // drawable's pixel size.
  if (Input* in = engine_.findSystem<Input>()) screen = in->screenSize();
  DrawList list = gather(screen);
  timings_.gatherMs = msSince(t0);
  auto t1 = std::chrono::steady_clock::now();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Copied for each picture because every context's GlRenderer holds its own settings.
  gl->settings() = settings_;
  gl->quality() = quality_;
  gl->draw(list, w, h);
  timings_.drawMs = msSince(t1);
  timings_.finishMs = 0;
  lastUsed_ = gl;
}

GlRenderer* Renderer::offscreenRenderer(std::string* error) {
  // With a window attached, its context serves offscreen pictures too, and dialect_ plays no part.
  if (window_) return rendererFor(*window_, windowGl_, error);
  if (!offscreen_) {
    offscreen_ = GlContext::createOffscreen(dialect_, error);
    if (!offscreen_) return nullptr;
  }
  return rendererFor(*offscreen_, offscreenGl_, error);
}

bool Renderer::capture(int width, int height, RgbaImage& out, std::string* error) {
  return renderTo(width, height, &out, error);
}

bool Renderer::drawOffscreen(int width, int height, std::string* error) {
  return renderTo(width, height, nullptr, error);
}

bool Renderer::renderTo(int width, int height, RgbaImage* out, std::string* error) {
  // Checked before any context or GL object is made for the picture.
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
    if (error)
      *error = std::string(out ? "a picture" : "a frame") + " size of " + std::to_string(width) + "x" +
               std::to_string(height) + " is out of range";
    return false;
  }
  GlRenderer* gl = offscreenRenderer(error);
  if (!gl) return false;
  auto t0 = std::chrono::steady_clock::now();
  DrawList list = gather({static_cast<float>(width), static_cast<float>(height)});
  timings_.gatherMs = msSince(t0);
  auto t1 = std::chrono::steady_clock::now();
  if (!gl->bindOffscreen(width, height, captureSamples_, error)) return false;
  gl->settings() = settings_;
  gl->quality() = quality_;
  gl->draw(list, width, height);
  timings_.drawMs = msSince(t1);
  auto t2 = std::chrono::steady_clock::now();
  // GL may queue work and return early, so reading back or finishing is timed apart from issuing
  // the calls.
  if (out) {
    out->width = width;
    out->height = height;
    gl->readOffscreen(out->pixels);
  } else {
    gl->finish();
  }
  timings_.finishMs = msSince(t2);
  lastUsed_ = gl;
  // Puts the window's framebuffer back, so later drawing does not land in the offscreen picture.
  if (window_) glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

const GlStats& Renderer::lastStats() const { return lastUsed_ ? lastUsed_->stats() : kNoStats; }

const std::string& Renderer::glRendererName() const {
  if (window_) return window_->rendererName();
  if (offscreen_) return offscreen_->rendererName();
  return kNoName;
}

}  // namespace mh
