#include "engine/render/window_app.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

#include "engine/input/input.h"
#include "engine/render/gl_api.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui.h"

namespace mh {

namespace {

double nowSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Presents the window's picture and feeds its events; added after every other system so it
// runs last in the frame's end.
class WindowSystem : public EngineSystem {
 public:
  WindowSystem(Engine& engine, GameWindow& window) : engine_(engine), window_(window) {}
  ~WindowSystem() override { window_.detach(engine_); }
  void endFrame() override {
    window_.present();
    window_.pumpEvents(engine_);
  }

 private:
  Engine& engine_;
  GameWindow& window_;
};

std::string keyName(SDL_Keycode k) {
  std::string n = SDL_GetKeyName(k);
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return n;
}

// The pad mapping numbers its axes and buttons as SDL does.
static_assert(static_cast<int>(PadAxis::TriggerRight) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
static_assert(static_cast<int>(PadButton::B) == SDL_CONTROLLER_BUTTON_B);
static_assert(static_cast<int>(PadButton::Start) == SDL_CONTROLLER_BUTTON_START);
static_assert(static_cast<int>(PadButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);

}  // namespace

std::unique_ptr<GameWindow> GameWindow::open(const WindowOptions& o, std::string* error) {
  std::unique_ptr<GameWindow> w(new GameWindow());
  // A finger on a touch screen is a touch, not also a mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Far past any screen, a drawable kills the software renderer; the real limit is known
  // only once there is a context, so the window starts within every driver's and grows to
  // what was asked, up to the GL's own maximum.
  constexpr int kSafeSide = 4096;
  w->context_ =
      GlContext::createWindow(o.title, std::min(o.width, kSafeSide), std::min(o.height, kSafeSide), o.dialect, error);
  if (!w->context_) return nullptr;
  GLint viewport[2] = {kSafeSide, kSafeSide};
  GLint renderbuffer = kSafeSide;
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
  const int most = std::max(kSafeSide, std::min({viewport[0], viewport[1], static_cast<int>(renderbuffer)}));
  SDL_Window* sw = w->context_->window();
  int pw = 1, ph = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(sw, &pw, &ph);
  w->context_->drawableSize(dw, dh);
  // The drawable may have more pixels than the window has points (a high-density screen).
  const int scale = std::max(1, dw / std::max(pw, 1));
  SDL_SetWindowMaximumSize(sw, most / scale, most / scale);
  if (o.width > pw || o.height > ph)
    SDL_SetWindowSize(sw, std::min(o.width, most / scale), std::min(o.height, most / scale));
  w->vsync_ = o.vsync && w->context_->setVsync(true);
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(w->context_->window());
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
    w->refreshHz_ = mode.refresh_rate;
  w->lastPresent_ = nowSeconds();
  // A gamepad is optional: without the subsystem the game plays with touch and keys.
  w->controllers_ = std::make_unique<ControllerHub>();
  return w;
}

GameWindow::~GameWindow() {
  if (attached_) {
    if (Renderer* r = attached_->findSystem<Renderer>()) r->attachWindow(nullptr);
  }
  controllers_.reset();  // before the window's video subsystem goes
}

int GameWindow::fingerSlot(long long sdlId, bool down) {
  if (auto it = fingers_.find(sdlId); it != fingers_.end()) return it->second;
  auto used = [&](int slot) {
    for (const auto& entry : fingers_)
      if (entry.second == slot) return true;
    return false;
  };
  int slot = 0;
  while (used(slot)) ++slot;
  if (down) fingers_[sdlId] = slot;
  return slot;
}

void GameWindow::attach(Engine& engine) {
  if (attached_ && attached_ != &engine) detach(*attached_);
  attached_ = &engine;
  addRenderer(engine).attachWindow(context_.get());
  if (!engine.findSystem<WindowSystem>()) engine.addSystem<WindowSystem>(engine, *this);
  int w = 0, h = 0;
  context_->drawableSize(w, h);
  engine.system<Input>().setScreenSize({static_cast<float>(w), static_cast<float>(h)});
}

void GameWindow::detach(Engine& engine) {
  if (attached_ != &engine) return;
  if (Renderer* r = engine.findSystem<Renderer>()) r->attachWindow(nullptr);
  attached_ = nullptr;
}

void GameWindow::present() {
  context_->swap();
#ifdef __EMSCRIPTEN__
  // The browser's animation frames pace the game; a wait here would only spin.
  return;
#endif
  // Without vsync (some X servers), wait out the rest of the display's refresh so the game
  // does not spin; with it the swap already waited.
  double period = 1.0 / refreshHz_;
  double now = nowSeconds();
  double wait = lastPresent_ + period - now;
  if (wait > 0.0005 && wait < period) {
    std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    now = nowSeconds();
  }
  lastPresent_ = now;
}

void GameWindow::pumpEvents(Engine& engine) {
  Input& in = engine.system<Input>();
  int ww = 1, wh = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(context_->window(), &ww, &wh);
  context_->drawableSize(dw, dh);
  float sx = static_cast<float>(dw) / static_cast<float>(std::max(ww, 1));
  float sy = static_cast<float>(dh) / static_cast<float>(std::max(wh, 1));
  // SDL counts y from the top in window points; the game counts pixels from the bottom.
  auto toScreen = [&](int x, int y) {
    return Vec2{static_cast<float>(x) * sx, static_cast<float>(dh) - static_cast<float>(y) * sy};
  };
  controllers_->refresh(engine);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        closeRequested_ = true;
        engine.requestQuit();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            context_->drawableSize(dw, dh);
            in.setScreenSize({static_cast<float>(dw), static_cast<float>(dh)});
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            minimized_ = true;
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            minimized_ = false;
            break;
          case SDL_WINDOWEVENT_HIDDEN:
            hidden_ = true;
            break;
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_EXPOSED:
            hidden_ = false;
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = hadFocus_ = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            break;
          default:
            break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        Vec2 p = toScreen(e.button.x, e.button.y);
        int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
        in.queuePointer(b, down, p);
        if (b == 0) {
          in.queueTouch(0, down ? TouchPhase::Began : TouchPhase::Ended, p);
          mouseDown_ = down;
        }
        break;
      }
      case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        Vec2 p = toScreen(e.motion.x, e.motion.y);
        in.queuePointerMove(p);
        if (mouseDown_) in.queueTouch(0, TouchPhase::Moved, p);
        // About a tenth of a unit per pixel, the usual feel of a mouse-look axis.
        in.queueAxisDelta("Mouse X", static_cast<float>(e.motion.xrel) * sx * 0.1f);
        in.queueAxisDelta("Mouse Y", -static_cast<float>(e.motion.yrel) * sy * 0.1f);
        break;
      }
      case SDL_MOUSEWHEEL:
        in.queueAxisDelta("Mouse ScrollWheel", static_cast<float>(e.wheel.y) * 0.1f);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        Vec2 p{e.tfinger.x * static_cast<float>(dw), (1 - e.tfinger.y) * static_cast<float>(dh)};
        TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                        : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                 : TouchPhase::Moved;
        auto sdlId = static_cast<long long>(e.tfinger.fingerId);
        in.queueTouch(fingerSlot(sdlId, ph == TouchPhase::Began), ph, p);
        if (ph == TouchPhase::Ended) fingers_.erase(sdlId);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
      case SDL_CONTROLLERAXISMOTION:
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        controllers_->handle(e, engine);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (e.key.repeat) break;
        in.queueKey(keyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
        break;
      default:
        break;
    }
  }
}

ControllerHub::ControllerHub() { init_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }

ControllerHub::~ControllerHub() {
  for (void* g : handles_) SDL_GameControllerClose(static_cast<SDL_GameController*>(g));
  if (init_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void* ControllerHub::find(int id) const {
  for (void* g : handles_)
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(static_cast<SDL_GameController*>(g))) == id) return g;
  return nullptr;
}

void ControllerHub::refresh(Engine& engine) {
  Input& in = engine.system<Input>();
  pads_.setEnabled(in.padsSwitchedOn(), in);
}

bool ControllerHub::handle(const SDL_Event& e, Engine& engine) {
  Input& in = engine.system<Input>();
  refresh(engine);
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // Also sent at start for the controllers already plugged in; opening one twice would
      // only count it twice. (Here `which` is the device index; in the other events the id.)
      const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(e.cdevice.which);
      if (id >= 0 && find(id)) return true;
      if (SDL_GameController* g = SDL_GameControllerOpen(e.cdevice.which)) handles_.push_back(g);
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      pads_.removed(e.cdevice.which, in);
      if (void* g = find(e.cdevice.which)) {
        handles_.erase(std::find(handles_.begin(), handles_.end(), g));
        SDL_GameControllerClose(static_cast<SDL_GameController*>(g));
      }
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis < SDL_CONTROLLER_AXIS_MAX)
        pads_.axisMoved(e.caxis.which, static_cast<PadAxis>(e.caxis.axis), e.caxis.value, in);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const PadButton b = e.cbutton.button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT
                              ? static_cast<PadButton>(e.cbutton.button)
                              : PadButton::Other;
      act(engine, pads_.buttonChanged(e.cbutton.which, b, e.type == SDL_CONTROLLERBUTTONDOWN, in));
      return true;
    }
    default:
      return false;
  }
}

void ControllerHub::act(Engine& engine, PadAction action) {
  const char* name = action == PadAction::Winch ? kPadWinchButton : action == PadAction::Tow ? kPadTowButton : nullptr;
  if (name) {
    // The shown HUD button of that name, as a tap on it would press it (find sees only shown ones).
    if (GameObject* o = engine.find(name))
      if (auto* b = o->getComponent<Button>()) b->click();
  } else if (action == PadAction::Pause) {
    pause_.toggle(engine.time());
  }
}

void GameWindow::waitWhileInBackground(Engine& engine) {
  while (inBackground() && !closeRequested_ && !engine.quitRequested()) {
    SDL_WaitEventTimeout(nullptr, 250);
    pumpEvents(engine);
  }
}

int runWindowed(Engine& engine, GameWindow& window, const std::function<void(bool)>& background) {
  window.attach(engine);
  double last = nowSeconds();
  while (!window.closeRequested() && !engine.quitRequested()) {
    if (window.inBackground()) {
      if (background) background(true);
      window.waitWhileInBackground(engine);
      if (background) background(false);
      last = nowSeconds();  // the time away is no frame of the game's
      continue;
    }
    double now = nowSeconds();
    // A stall (a debugger, a dragged window) counts as one long frame; the engine caps
    // the physics steps it runs for it.
    auto dt = static_cast<float>(std::min(now - last, 0.25));
    last = now;
    engine.frame(dt);
  }
  return 0;
}

bool renderToPng(Engine& engine, int width, int height, const std::string& file, std::string* error) {
  RgbaImage img;
  if (!addRenderer(engine).capture(width, height, img, error)) return false;
  return writePng(img, file, error);
}

}  // namespace mh
