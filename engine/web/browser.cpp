#ifdef __EMSCRIPTEN__

#include "engine/web/browser.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/reflect.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_system.h"
#include "engine/prefs/save_transfer.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/window_app.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui.h"
#include "engine/vehicle/vehicle_controller.h"

namespace mh {

namespace {

struct BrowserLoop {
  Engine* engine = nullptr;
  GameWindow* window = nullptr;
  double last = 0;  // seconds, the start of the last frame
  long long frames = 0;
  std::string error;  // the last export or import's reason, for the page
  std::string scene;  // the scene the last frame drew
};
BrowserLoop loop;

double nowSeconds() { return emscripten_get_now() / 1000.0; }

// web/save_pre.js keeps the save folder's state: written since its last flush, and a flush
// under way. Frames wait for the flush, so none reads input before the last commit is stored.
bool saveFlushing() {
  return EM_ASM_INT({ return Module.mhSave && Module.mhSave.busy() ? 1 : 0; }) != 0;
}
void flushSave() {
  EM_ASM({
    if (Module.mhSave) Module.mhSave.flush();
  });
}

void tick(void*) {
  if (saveFlushing()) return;
  Engine& engine = *loop.engine;
  const double now = nowSeconds();
  // As natively: a stall (a debugger, a slow tab) counts as one long frame, which the engine
  // caps in physics steps.
  const auto dt = static_cast<float>(std::min(now - loop.last, 0.25));
  loop.last = now;
  engine.frame(dt);
  ++loop.frames;
  if (engine.sceneName() != loop.scene) {
    loop.scene = engine.sceneName();
    // The page shows its save button in the garage, and the browser test times the garage.
    EM_ASM(
        {
          if (Module.mhSceneShown) Module.mhSceneShown(UTF8ToString($0));
        },
        loop.scene.c_str());
  }
  flushSave();
  if (engine.quitRequested() || loop.window->closeRequested()) {
    emscripten_cancel_main_loop();
    EM_ASM({
      if (Module.mhQuit) Module.mhQuit();
    });
  }
}

EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (e->hidden) {
    emscripten_pause_main_loop();
    EM_ASM({
      if (typeof SDL2 != 'undefined' && SDL2.audioContext) SDL2.audioContext.suspend();
    });
  } else {
    // The hidden time is not played: the next frame is one frame long.
    loop.last = nowSeconds() - 1.0 / 60.0;
    EM_ASM({
      if (typeof SDL2 != 'undefined' && SDL2.audioContext) SDL2.audioContext.resume();
    });
    emscripten_resume_main_loop();
  }
  return EM_FALSE;
}

}  // namespace

void runInBrowser(Engine& engine, GameWindow& window) {
  loop.engine = &engine;
  loop.window = &window;
  window.attach(engine);
  loop.last = nowSeconds();
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, visibilityChanged);
  // 0 frames per second: the browser's animation frames, at the display's refresh.
  emscripten_set_main_loop_arg(tick, nullptr, 0, EM_FALSE);
}

}  // namespace mh

// Called by the page (web/index.html).
extern "C" {

EMSCRIPTEN_KEEPALIVE long long mh_web_frames() { return mh::loop.frames; }

// Writes the running save to `file` for the page to download; the number of keys, or -1.
EMSCRIPTEN_KEEPALIVE long mh_web_export_save(const char* file) {
  if (!mh::loop.engine) return -1;
  return mh::exportSave(mh::prefs(*mh::loop.engine), file, mh::loop.error);
}

// Makes the running save hold exactly the keys of `file` (one transaction; on a refusal the
// save is unchanged); the number of keys, or -1. The page reloads after the flush, so every
// screen starts from the imported values.
EMSCRIPTEN_KEEPALIVE long mh_web_import_save(const char* file) {
  if (!mh::loop.engine) return -1;
  const long n = mh::importSave(mh::prefs(*mh::loop.engine), file, mh::loop.error);
  if (n >= 0) mh::flushSave();
  return n;
}

// Where a shown object (a name or a path) is on the screen, for the page's tests to touch it
// as a player would: x, y, width, height in the canvas's pixels from its top-left corner, then
// the canvas's width and height; false when nothing of that name is shown or it is no UI.
EMSCRIPTEN_KEEPALIVE int mh_web_rect(const char* name, float* out) {
  if (!mh::loop.engine) return 0;
  mh::GameObject* o = mh::loop.engine->find(name);
  const mh::Vec2 screen = mh::loop.engine->system<mh::Input>().screenSize();
  mh::UiRect r;
  if (!o || !o->activeInHierarchy() || !mh::screenRect(*o, screen, r)) return 0;
  out[0] = r.x;
  out[1] = screen.y - (r.y + r.h);
  out[2] = r.w;
  out[3] = r.h;
  out[4] = screen.x;
  out[5] = screen.y;
  return 1;
}

// Where the main camera sees an object (a name or a path) on the screen: x, y in the canvas's
// pixels from its top-left corner, then the canvas's width and height; false when it is not
// in view.
EMSCRIPTEN_KEEPALIVE int mh_web_seen_at(const char* name, float* out) {
  if (!mh::loop.engine) return 0;
  mh::GameObject* o = mh::loop.engine->find(name);
  mh::Camera* cam = mh::Camera::main(*mh::loop.engine);
  if (!o || !cam) return 0;
  const mh::Vec2 screen = mh::loop.engine->system<mh::Input>().screenSize();
  const mh::Vec3 p = cam->worldToScreenPoint(o->transform().position(), screen);
  if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x > screen.x || p.y > screen.y) return 0;
  out[0] = p.x;
  out[1] = screen.y - p.y;
  out[2] = 0;
  out[3] = 0;
  out[4] = screen.x;
  out[5] = screen.y;
  return 1;
}

// Whether an object (a name or a path) is shown, and how many fingers the last frame saw.
EMSCRIPTEN_KEEPALIVE int mh_web_shown(const char* name) {
  mh::GameObject* o = mh::loop.engine ? mh::loop.engine->find(name) : nullptr;
  return o && o->activeInHierarchy() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int mh_web_touches() {
  return mh::loop.engine ? mh::loop.engine->system<mh::Input>().touchCount() : 0;
}

// A bool, int or float field of the first active component of a class ("Winch",
// "anchorAssignd"), as a number; -1 when there is no such component or field.
EMSCRIPTEN_KEEPALIVE double mh_web_field(const char* className, const char* field) {
  mh::Component* c = mh::loop.engine ? mh::loop.engine->findComponentByClass(className) : nullptr;
  const mh::FieldInfo* f = c ? c->typeInfo().field(field) : nullptr;
  if (!f || !f->get) return -1;
  const mh::FieldValue v = f->get(*c);
  if (v.kind == mh::FieldKind::Bool) return v.b ? 1 : 0;
  if (v.kind == mh::FieldKind::Int) return static_cast<double>(v.i);
  if (v.kind == mh::FieldKind::Float) return static_cast<double>(v.f);
  return -1;
}

// Whether a shown button (a name or a path) is held down by a finger.
EMSCRIPTEN_KEEPALIVE int mh_web_pressed(const char* name) {
  mh::GameObject* o = mh::loop.engine ? mh::loop.engine->find(name) : nullptr;
  const mh::Button* b = o && o->activeInHierarchy() ? o->getComponent<mh::Button>() : nullptr;
  return b && b->pressed() ? 1 : 0;
}

// An int key of the running save (absent: -1), for the page's tests.
EMSCRIPTEN_KEEPALIVE int mh_web_save_int(const char* key) {
  if (!mh::loop.engine) return -1;
  return mh::prefs(*mh::loop.engine).getInt(key, -1);
}

// Writes an int key of the running save, as an earlier session could have (stored at the end
// of the next frame, as any write).
EMSCRIPTEN_KEEPALIVE void mh_web_set_save_int(const char* key, int value) {
  if (mh::loop.engine) mh::prefs(*mh::loop.engine).setInt(key, value);
}

// The frame of the renderer's benchmark, for scripts/web-frame-ratio.sh to set beside the
// native one: the scene `scene` (the page sets the save's keys for the level and truck first)
// after a second's settling and two seconds of its truck at full throttle, run as frames of
// 1/60 s; then the frame drawn offscreen at width x height (the UI laid out for that size) in
// `batches` batches of eight, each batch ended by reading the last frame back: the browser's
// finish() does not wait for SwiftShader's pixels, a read back does, and over eight frames
// its own cost hardly counts. Writes each batch's time a frame in ms to out[0..batches) and
// returns how many it wrote (0: the scene did not load). Leaves the page in that scene.
EMSCRIPTEN_KEEPALIVE int mh_web_bench_scene(const char* scene, int width, int height, int batches, float* out) {
  if (!mh::loop.engine) return 0;
  mh::Engine& engine = *mh::loop.engine;
  const std::string name = scene;
  engine.loadScene(name);
  for (int i = 0; i < 600 && engine.sceneName() != name; ++i) engine.frame(1.0f / 60);
  if (engine.sceneName() != name) return 0;
  for (int i = 0; i < 60; ++i) engine.frame(1.0f / 60);
  if (auto* v = engine.findObjectOfType<mh::VehicleController>()) v->setScriptInput("throttle", 1);
  for (int i = 0; i < 120; ++i) engine.frame(1.0f / 60);
  mh::Input& input = engine.system<mh::Input>();
  const mh::Vec2 screen = input.screenSize();
  input.setScreenSize({static_cast<float>(width), static_cast<float>(height)});
  mh::Renderer& renderer = engine.system<mh::Renderer>();
  std::string error;
  mh::RgbaImage picture;
  int n = 0;
  constexpr int kBatch = 8;
  if (renderer.capture(width, height, picture, &error)) {  // builds what the frame draws, once
    for (bool ok = true; ok && n < batches; ++n) {
      const double start = emscripten_get_now();
      for (int i = 0; ok && i < kBatch - 1; ++i) ok = renderer.drawOffscreen(width, height, &error);
      ok = ok && renderer.capture(width, height, picture, &error);
      if (ok) out[n] = static_cast<float>((emscripten_get_now() - start) / kBatch);
    }
  }
  input.setScreenSize(screen);
  mh::loop.last = mh::nowSeconds();
  return n;
}

EMSCRIPTEN_KEEPALIVE const char* mh_web_scene() { return mh::loop.scene.c_str(); }

EMSCRIPTEN_KEEPALIVE const char* mh_web_last_error() { return mh::loop.error.c_str(); }
}

#endif
