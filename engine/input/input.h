// The frame's input: touches, pointer buttons, named axes and buttons, keyboard keys.
// Events queued between frames (by SDL in the window, by the headless driver in tests and
// scenarios) are applied at the start of the next frame, in the input phase, so every
// component sees the same input for the whole frame.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/math/math.h"

namespace mh {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;       // screen pixels, origin bottom-left
  Vec2 deltaPosition;  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

class Input : public EngineSystem {
 public:
  explicit Input(Engine& engine) : engine_(engine) {}

  // ---- what components read ----
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& touch(int i) const { return touches_[static_cast<size_t>(i)]; }
  const std::vector<Touch>& touches() const { return touches_; }
  bool mouseButton(int b) const { return held_.count(b) > 0; }
  bool mouseButtonDown(int b) const { return down_.count(b) > 0; }
  bool mouseButtonUp(int b) const { return up_.count(b) > 0; }
  Vec2 mousePosition() const { return pointer_; }
  // Named axes: "Vertical", "Horizontal", "Mouse X", "Mouse Y", "Mouse ScrollWheel".
  float axis(const std::string& name) const;
  // Named buttons: "Fire1" (pointer button 0), "Fire2" (pointer button 1, the key "q", the
  // gamepad's B button: the window queues it as the button itself), "Jump" (key "space").
  static constexpr const char* kFire2Key = "q";
  bool button(const std::string& name) const;
  bool buttonDown(const std::string& name) const;
  bool buttonUp(const std::string& name) const;
  // Keys by name: "a", "space", "left", "up", "escape", "return" ...
  bool key(const std::string& name) const;
  bool keyDown(const std::string& name) const;
  bool keyUp(const std::string& name) const;
  Vec2 screenSize() const { return screen_; }
  void setScreenSize(Vec2 s) { screen_ = s; }

  // A card over the whole screen (a level's end, a list to pick from) takes the player's
  // controls: while taken, no truck drives from what the player holds (pedal buttons, keys,
  // sticks, a scenario's drive lines) and the game's pointer uses of the 3D view (winch taps)
  // ignore the screen. The UI's own buttons, the card's among them, work as ever. Set by the
  // game each frame from what is shown; it holds across frames until set again.
  void takeControls(bool taken) { controlsTaken_ = taken; }
  bool controlsTaken() const { return controlsTaken_; }

  // Whether game controllers may drive, asked by the window at every controller event and
  // frame. The game sets who answers (the player's setting); none set: always.
  using PadSwitch = bool (*)(Engine& engine);
  void setPadSwitch(PadSwitch isOn) { padSwitch_ = isOn; }
  bool padsSwitchedOn() const { return !padSwitch_ || padSwitch_(engine_); }

  // ---- what the window and the headless driver feed (applied next frame) ----
  void queueTouch(int fingerId, TouchPhase phase, Vec2 pos);
  void queuePointer(int button, bool down, Vec2 pos);
  void queuePointerMove(Vec2 pos);
  void queueKey(const std::string& name, bool down);
  void queueButton(const std::string& name, bool down);
  // Held until set again (a stick, or a scenario's `axis`).
  void setAxis(const std::string& name, float value);
  // Added to the axis for the next frame only (mouse motion, scroll wheel).
  void queueAxisDelta(const std::string& name, float delta);

  void beginFrame() override;

  // What was queued, as the frame's input phase applies it.
  struct Event {
    enum Kind { TouchEv, PointerDown, PointerUp, PointerMove, KeyEv, ButtonEv, AxisDelta } kind = TouchEv;
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 pos;
    bool down = false;
    std::string name;
    float value = 0;
  };
  // Called at the start of every frame's input phase with the events it is about to apply,
  // in order (a recorder writes them down); empty to stop.
  using Observer = std::function<void(const std::vector<Event>&)>;
  void setObserver(Observer observer) { observer_ = std::move(observer); }
  // The axes set and held (by a stick or a scenario), by name.
  const std::unordered_map<std::string, float>& heldAxes() const { return axes_; }

 private:
  Engine& engine_;
  PadSwitch padSwitch_ = nullptr;
  Observer observer_;
  std::vector<Event> queue_;
  std::vector<Touch> touches_;
  std::set<int> held_, down_, up_;
  Vec2 pointer_;
  Vec2 screen_{1280, 720};
  bool controlsTaken_ = false;
  std::unordered_map<std::string, float> axes_;       // held values
  std::unordered_map<std::string, float> frameAxes_;  // this frame's deltas
  std::set<std::string> keys_, keysDown_, keysUp_;
  std::set<std::string> buttons_, buttonsDown_, buttonsUp_;
};

}  // namespace mh
