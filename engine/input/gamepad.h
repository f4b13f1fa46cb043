// Game controllers driving the truck. The window turns each controller event into a call here
// (no SDL in this file, so the mapping is tested with made-up events), and this turns them into
// the input the game already reads:
//   - right trigger: throttle, left trigger: brake, together as the "Vertical" axis (right
//     minus left, as the truck reads it: above 0 throttle, below 0 brake and reverse);
//   - left stick sideways, and the d-pad's left and right: the "Horizontal" axis (steering);
//   - B: the "Fire2" button (hold to pay out the winch cable), as the key q does;
//   - Y: the key "space" (the handbrake);
//   - A: the winch button, X: the tow button, Start: pause. These come back as an action for
//     the window to carry out on the scene (it clicks the shown HUD button of that name, and
//     pauses by time scale), since the buttons are the scene's, not the input's.
// Several controllers may be plugged in at once: the sticks and triggers add up, a button is
// held while any controller holds it, and pulling a controller out lets go of all it held.
// Nothing here touches the axes or buttons until a controller sends something, so keyboard,
// touch and a scenario's `axis` lines keep them as before. Switched off (the player's setting,
// asked through the input system's pad switch), the pads let go of all they hold and drive nothing
// until switched on again.
#pragma once

#include <map>
#include <set>

#include "engine/core/time.h"

namespace mh {

class Engine;
class Input;

enum class PadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight };
enum class PadButton {
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Other
};
enum class PadAction { None, Winch, Tow, Pause };

// The names of the scene buttons a pad's actions press.
inline constexpr const char* kPadWinchButton = "WinchTgl";
inline constexpr const char* kPadTowButton = "TowButton";

class Gamepads {
 public:
  // A stick's raw range is -32768..32767, a trigger's 0..32767. Within the dead zone a worn
  // stick or a resting trigger reads 0; past it the value climbs from 0 to 1 at the end.
  static constexpr int kStickDeadZone = 8000;
  static constexpr int kTriggerDeadZone = 1500;

  // A stick or trigger moved on controller `pad` (any id that names it while plugged in).
  void axisMoved(int pad, PadAxis axis, int raw, Input& in);
  // A button went down or up; the action it stands for, on the press only.
  PadAction buttonChanged(int pad, PadButton button, bool down, Input& in);
  // The controller was pulled out: whatever it held is let go.
  void removed(int pad, Input& in);
  int connected() const { return static_cast<int>(pads_.size()); }
  // Off: everything held is let go now, and moves and presses are ignored until on again
  // (a trigger held through the switch reads 0 until it moves).
  void setEnabled(bool on, Input& in);
  bool enabled() const { return enabled_; }

  // 0..1 for a trigger, -1..1 for a stick, with the dead zone cut out.
  static float scaled(int raw, int deadZone);

 private:
  struct Pad {
    float steer = 0, throttle = 0, brake = 0;
    std::set<PadButton> held;
  };
  void publishAxes(Input& in);
  void publishButtons(Input& in, bool wasFire2, bool wasHandbrake);
  bool anyHolds(PadButton b) const;
  std::map<int, Pad> pads_;
  bool enabled_ = true;
};

// Start's pause: time stands still until Start again. Resuming restores the scale it found
// only when the time scale is still 0: if something else set it meanwhile (a scene starting,
// an ad overlay ending), that one's choice stands, and the next Start pauses again. Paused
// over an ad's own pause, resuming keeps the ad's.
class PadPause {
 public:
  void toggle(Time& time);
  bool paused() const { return paused_; }

 private:
  bool paused_ = false;
  float saved_ = 1;
};

}  // namespace mh
