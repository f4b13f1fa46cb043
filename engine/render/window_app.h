// The game in a window, and pictures of it.
//
// A GameWindow is one SDL window with a GL context; it outlives engines, so a scenario's
// `restart` (a new engine) keeps showing in the same window. attach() makes an engine draw
// into it: the engine's Renderer draws in every frame's render phase, and at the end of
// every frame a window system presents the picture, waits for the display's refresh (by
// vsync, or by sleeping when the driver has none) and hands the window's events to the
// engine's Input for the next frame:
//   - the left mouse button is finger 0 and pointer button 0 (right 1, middle 2); moving
//     the mouse moves the pointer, finger 0 while held, and the "Mouse X"/"Mouse Y" axes;
//     the wheel is "Mouse ScrollWheel";
//   - touch-screen fingers are touches with SDL's finger ids plus one (0 is the mouse);
//   - keys go by their lower-case names ("a", "space", "left", "left ctrl"), so arrows and
//     WASD drive through the "Vertical"/"Horizontal" axes and space is the handbrake;
//   - game controllers (plugged in before or during play) drive the truck as
//     engine/input/gamepad.h describes: triggers, left stick, B for "Fire2", Y the handbrake,
//     A the winch button, X the tow button, Start pause;
//   - resizing the window changes the Input's screen size; closing it asks the engine to quit.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/gamepad.h"
#include "engine/render/gl_dialect.h"

union SDL_Event;

namespace mh {

class GlContext;

// The window's game controllers: opened as SDL reports them plugged in (at start too), closed
// as they are pulled out, their events handed to Gamepads, and the actions carried out on the
// engine's scene (A and X click the shown HUD button of that name, Start pauses). Apart from
// the window, so SDL's virtual controllers can drive it in a test without a display.
class ControllerHub {
 public:
  ControllerHub();  // starts SDL's controller subsystem; without it there are no controllers
  ~ControllerHub();
  ControllerHub(const ControllerHub&) = delete;
  ControllerHub& operator=(const ControllerHub&) = delete;

  // True when the event was a controller's (and so is dealt with).
  bool handle(const SDL_Event& event, Engine& engine);
  // Follows the pad switch (Input::padsSwitchedOn): each frame, so a pad held while the player
  // switches it off lets go at once.
  void refresh(Engine& engine);
  int open() const { return static_cast<int>(handles_.size()); }
  bool paused() const { return pause_.paused(); }

 private:
  void act(Engine& engine, PadAction action);
  void* find(int instanceId) const;
  bool init_ = false;
  std::vector<void*> handles_;  // SDL_GameController handles
  Gamepads pads_;
  PadPause pause_;
};

struct WindowOptions {
  int width = 1280, height = 720;
  std::string title = "mudhaul";
  bool vsync = true;
  GlDialect dialect = GlDialect::Desktop;  // Es: draw through OpenGL ES 3.0, as a phone does
};

class GameWindow {
 public:
  static std::unique_ptr<GameWindow> open(const WindowOptions& options, std::string* error);
  ~GameWindow();

  void attach(Engine& engine);
  bool closeRequested() const { return closeRequested_; }
  double refreshRate() const { return refreshHz_; }
  GlContext& context() { return *context_; }

  // Used by the window system at the end of each frame.
  void present();
  void pumpEvents(Engine& engine);
  void detach(Engine& engine);

  // Minimised, hidden, or the focus it had is gone: the game is in the background, as a
  // phone game whose player went to another app.
  bool inBackground() const { return minimized_ || hidden_ || (hadFocus_ && !focused_); }
  // Sleeps until the window is back (or is closed), taking its events meanwhile.
  void waitWhileInBackground(Engine& engine);

 private:
  GameWindow() = default;
  std::unique_ptr<GlContext> context_;
  Engine* attached_ = nullptr;
  bool closeRequested_ = false;
  bool vsync_ = false;
  double refreshHz_ = 60;
  double lastPresent_ = 0;
  bool mouseDown_ = false;
  bool minimized_ = false, hidden_ = false, focused_ = false, hadFocus_ = false;
  std::unique_ptr<ControllerHub> controllers_;
  // SDL's finger id -> the game's finger id: the lowest number free when the finger went
  // down, as a phone numbers its touches (the winch takes a tap whose id is count - 1).
  std::map<long long, int> fingers_;
  int fingerSlot(long long sdlId, bool down);
};

// Plays the game in the window until it is closed or the game quits: each frame lasts the
// real time since the previous one (the engine runs 60 physics steps per second of it).
// While the window is in the background no frame runs (the game stands still and draws
// nothing); `background` is told when it goes there (true) and comes back (false), to mute
// and unmute the sound.
int runWindowed(Engine& engine, GameWindow& window, const std::function<void(bool)>& background = {});

// Renders the engine's scene as it is now, offscreen, to a PNG of width x height.
bool renderToPng(Engine& engine, int width, int height, const std::string& file, std::string* error);

}  // namespace mh
