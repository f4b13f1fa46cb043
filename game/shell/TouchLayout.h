// The player's own touch layout: the driving controls (pedals, steering buttons, winch, tow and
// rewind buttons) dragged to where the thumbs are, resized, and the whole layout mirrored for
// left-handed play. The settings screen edits it (TouchLayoutEditor), the level and the
// training ground apply it (TouchLayout on their HUD); both place the controls the same way,
// so what the player drops in the settings is where the button is in play.
//
// Stored under "mudhaul.touchLayout" (text, one entry a moved control, "NAME ax ay x y s"
// separated by ";") and "mudhaul.touchMirror" (flag). A control without an entry stays where
// the scene puts it; with nothing stored and no mirror the scenes are left exactly as built.
// A placement is the control's centre as an offset from an anchor point of the screen (a
// corner or an edge's middle, whichever the control was dropped nearest), in the canvas's
// reference units, so it holds in portrait and landscape alike; a control that would reach
// past the screen's edge is pushed back inside.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace mh {
class Camera;
class Text;
}  // namespace mh

namespace game {

enum class TouchControl { Gas, Brake, Left, Right, Winch, Tow, Rewind };
inline constexpr int kTouchControls = 7;
const char* touchControlName(TouchControl c);  // "Gas", "Brake", ... as stored

struct TouchPlacement {
  mh::Vec2 anchor;  // the screen point it hangs from, as fractions (0, 0 bottom-left)
  mh::Vec2 offset;  // its centre from that point, in reference units
  float scale = 1;  // its size against the scene's
  bool operator==(const TouchPlacement&) const = default;
};

// The mirror image across the screen's upright middle line.
TouchPlacement mirrored(const TouchPlacement& p);

struct TouchLayoutData {
  static constexpr float kMinScale = 0.6f;
  static constexpr float kMaxScale = 1.8f;
  static constexpr float kMaxOffset = 5000;  // reference units: past any screen

  std::array<std::optional<TouchPlacement>, kTouchControls> moved;  // none: where the scene puts it
  bool mirror = false;

  bool isDefault() const;
  std::string text() const;  // the stored form of `moved`
  // The stored form read back. An entry that is not understood (unknown control, a number
  // missing, out of range or not finite) is skipped, and the first such is named in `error`;
  // the others still apply.
  static TouchLayoutData parse(const std::string& text, std::string* error);
  // From the store (a damaged entry is logged and skipped), and back.
  static TouchLayoutData load(mh::Engine& engine);
  void save(mh::Engine& engine) const;
};

// The controls of one HUD as the scene built them, and their placing by a layout. Followers
// are drawn with a control (a pedal's plate, a hint pointing at the button): they keep their
// place against it, grow with it and are mirrored with it.
class TouchControlSet {
 public:
  // Remembers where everything is; call once, before any placing. Missing controls are null.
  // Companions go with a control as followers do but keep their own size: they stay as far
  // from its edge as they were, beside it on the same side, or on the other side where that
  // would leave the screen (a tilt gauge over its pedal).
  void capture(const std::array<mh::GameObject*, kTouchControls>& controls,
               const std::array<std::vector<mh::GameObject*>, kTouchControls>& followers, mh::Vec2 screen,
               const std::array<std::vector<mh::GameObject*>, kTouchControls>& companions = {});
  bool has(TouchControl c) const { return static_cast<bool>(entries_[index(c)].control.obj); }
  // Places every control by the layout on a screen of that size (pixels). Mirrored, each
  // control takes the mirror image of its counterpart's place (the left steering button that
  // of the right one, so the arrows keep their order), the others their own.
  void apply(const TouchLayoutData& layout, mh::Vec2 screen);
  // Back exactly as captured.
  void restore();
  // Where a control is now, as placed on the screen.
  TouchPlacement shown(TouchControl c) const;
  // The placement whose centre is at that screen point (pixels), anchored where it is nearest.
  TouchPlacement placementAt(TouchControl c, mh::Vec2 screenPoint, float scale, mh::Vec2 screen) const;
  // The control's centre on the screen, pixels.
  mh::Vec2 centreOf(TouchControl c, mh::Vec2 screen) const;
  mh::GameObject* object(TouchControl c) const { return entries_[index(c)].control.obj.get(); }

 private:
  struct Part {
    mh::Handle<mh::GameObject> obj;  // absent once gone: nothing is placed then
    mh::Vec3 position, scale{1, 1, 1};
    mh::Vec3 anchorMin, anchorMax, pivot;
    bool portrait = false;
    std::string sprite;
    mh::Vec2 fromControl;  // a follower's centre from its control's centre, reference units
    bool ownSize = false;  // a companion
  };
  struct Entry {
    Part control;
    std::vector<Part> followers;
    TouchPlacement placement;  // as the scene built it
  };
  std::array<Entry, kTouchControls> entries_;
  static int index(TouchControl c) { return static_cast<int>(c); }
};

// On a HUD: places its controls by the stored layout when the scene starts, and again when the
// screen turns. With the default layout it touches nothing.
class TouchLayout : public mh::Component {
 public:
  mh::Handle<mh::GameObject> Gas, Brake, Left, Right, Winch, Tow, Rewind;
  std::vector<mh::Handle<mh::GameObject>> GasFollow, BrakeFollow, LeftFollow, RightFollow, WinchFollow, TowFollow,
      RewindFollow;
  // Companions (TouchControlSet::capture): the tilt gauges over the pedals.
  std::vector<mh::Handle<mh::GameObject>> GasCompanion, BrakeCompanion;

  static void describe(mh::TypeBuilder<TouchLayout>& t);
  void start() override;
  void update() override;

 private:
  TouchControlSet set_;
  TouchLayoutData layout_;
  mh::Vec2 screen_;
};

// The settings screen's layout editor: stand-ins of the controls, each dragged with one finger
// and resized with a second (pinch) or the size buttons, which act on the control touched
// last; the mirror switch, and reset to the scenes' own layout. Every change is stored at once.
// A control is never dropped on another: dragged into one it is pushed out beside it (or stays
// where it last fitted), and it does not grow into one. While the editor is open it shows a
// level behind the stand-ins (`backdrop`, with a camera of its own that takes over from
// `sceneCamera`), and switches off `cover`, what the settings screen would show around it.
class TouchLayoutEditor : public mh::Component {
 public:
  mh::Handle<mh::GameObject> Gas, Brake, Left, Right, Winch, Tow, Rewind;
  mh::Handle<mh::GameObject> backdrop;
  mh::Handle<mh::Camera> sceneCamera;
  std::vector<mh::Handle<mh::GameObject>> cover;
  mh::Handle<mh::Text> mirrorLabel;  // "MIRROR: ON" / "MIRROR: OFF"
  mh::Handle<mh::Text> sizeLabel;    // the control the size buttons act on, and its size
  int selected = 0;                  // that control (TouchControl)

  static constexpr float kSizeStep = 1.15f;
  static constexpr float kGap = 6;  // pixels kept between two controls

  static void describe(mh::TypeBuilder<TouchLayoutEditor>& t);
  void onEnable() override;
  void update() override;
  void onDisable() override;
  void mirror();
  void reset();
  void bigger();
  void smaller();

 private:
  TouchControlSet set_;
  bool captured_ = false;
  TouchLayoutData layout_;
  struct Grab {
    int finger = -1;
    TouchControl control = TouchControl::Gas;
    mh::Vec2 start;        // where the finger came down
    mh::Vec2 startCentre;  // the control's centre then, pixels
    mh::Vec2 at;           // where the finger is now
    int pinchFinger = -1;  // a second finger resizing it
    float pinchStart = 0;  // the fingers' distance when it came down
    float startScale = 1;
    mh::Vec2 pinchAt;
  };
  Grab grab_;
  mh::Vec2 shownOn_;  // the screen size the stand-ins were last placed for
  mh::Vec2 screen() const;
  void show();
  // Stores the place a control was given on the screen as shown (mirrored or not).
  void setShown(TouchControl c, const TouchPlacement& p);
  void drop();
  void resize(float factor);
  // Whether the control, as shown now, comes within kGap of another shown control.
  bool crowds(TouchControl c, mh::Vec2 screen) const;
  // Places the control as near `p` as it fits without crowding another; false (and the
  // control back as it was) when it fits nowhere near.
  bool placeClear(TouchControl c, TouchPlacement p, mh::Vec2 screen);
  std::vector<mh::GameObject*> covered_;  // what opening switched off
  bool cameraWasOn_ = false;
};

}  // namespace game
