// The cable preview: while the winch is armed, has no anchor yet and a finger is held on the
// 3D view, a second polyline shows where the cable would run from the winch to the ground
// under that finger, wrap points included, red where the winch would refuse the anchor (a
// "SceneCollider" or refusing trigger surface, no ground within the anchor ray's reach, no
// anchor template, a chain that would overflow the point list, a finger slid away from where
// it came down: the winch takes its tap where a finger touches down, and anchors there at once
// on good ground, so the preview is mostly seen on ground that refuses it). The trace is the winch's own
// (traceCableStep), run to the end in one frame on a copy of the cable's state, with the
// stake the tap would place stood in by its template's box; the real winch, its cable and
// the physics world are never touched. Off while "mudhaul.cablePreview" holds 0. The trace is
// run again only when the finger moves, or the winch or the camera by more than kStill; a
// finger held still on a parked truck costs nothing after its first frame.
//
// Sits on a child of the winch object with its own Polyline.
#pragma once

#include <vector>

#include "engine/core/engine.h"
#include "game/shell/SettingSwitch.h"

namespace mh {
class Polyline;
class Text;
struct RaycastHit;
}  // namespace mh

namespace game {

class Winch;

class CablePreview : public mh::Component {
 public:
  static constexpr float kWidth = 0.08f;
  static constexpr float kNoGroundLength = 60.0f;  // how far the red line follows a finger on the sky
  static constexpr float kStill = 0.03f;           // metres the winch or the camera may move with the trace kept

  struct Trace {
    std::vector<mh::Vec3> points;  // the winch, the wrap points, then the anchor point
    bool refused = false;          // the winch would not anchor there
    bool complete = false;         // the chain reached the anchor point
  };

  bool showing = false;  // the preview is drawn this frame (for scenarios to read)

  static void describe(mh::TypeBuilder<CablePreview>& t);

  void onEnable() override;
  void update() override;

  // The cable from the winch to the ground under a screen point (bottom-left origin); false
  // when there is nothing to show (no winch, no camera, a ray with no usable point).
  bool preview(mh::Vec2 screenPoint, Trace& out);
  // The finger the winch would take a tap from, when one is held off the shown controls.
  bool heldFinger(mh::Vec2& at) const;
  const Trace& last() const { return trace_; }

 private:
  mh::Handle<Winch> winch_;
  mh::Handle<mh::Polyline> line_;
  std::vector<mh::Vec3> scratch_;  // the copy of the cable's point list, allocated once
  Trace trace_;
  // What trace_ was traced from; `traced_` false when there is none to keep.
  bool traced_ = false;
  mh::Vec2 tracedAt_;
  mh::Vec3 tracedWinch_, tracedCamera_, tracedLook_;
  bool tracedRefused_ = false;  // the trace's own verdict, before the slid-finger check
  Winch* winch();
  void hide();
};

// The settings screen's switch for the preview, on its button: "CABLE PREVIEW: ON", toggle()
// flips the stored flag.
class CablePreviewSetting : public SettingSwitch {
 public:
  static void describe(mh::TypeBuilder<CablePreviewSetting>& t);
  void toggle() { step(); }

 protected:
  std::string name() const override { return "CABLE PREVIEW"; }
  int state() override;
  void setState(int state) override;
};

}  // namespace game
