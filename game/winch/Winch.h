// The ground winch on the child object "winch" of the player's truck. While the winch button
// is on, a tap on the 3D view anchors a cable on "groundlayer" ground; every physics step
// the cable is traced around obstacles (one ray per step, a chain of wrap points built from
// the winch outwards), drawn as a thin polyline, and a force pulls the truck body toward
// the anchor. The hooks: update() takes taps and places the anchor, fixedUpdate() pulls,
// traces, draws and sets the motor's volume. Turning the button off releases the cable.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "game/winch/CableTrace.h"

namespace mh {
class AudioSource;
class Polyline;
class Rigidbody;
class VehicleController;
}  // namespace mh

namespace game {

class Winch : public mh::Component {
 public:
  static constexpr int kPoints = 1000;  // the cable's point list never grows past this
  static constexpr float kArrival = 1.0f;
  static constexpr float kAnchorRay = 500.0f;
  static constexpr float kWrapLift = kCableWrapLift;
  static constexpr float kWrapClearance = kCableWrapClearance;

  int winchForce = 2000;
  int liftSpeed = 4;
  float lowerSpeed = 4;
  mh::Handle<mh::GameObject> anchor;
  mh::Handle<mh::Polyline> lineRenderer;
  float lastDistance = 0;
  mh::Handle<mh::GameObject> AnchorObj;
  mh::Handle<mh::Rigidbody> parentRigidbody;
  bool AccelerateWinch = false;
  mh::Vec3 anchorPosition;
  mh::Vec3 anchorOrigin;
  bool anchorAssignd = false;
  std::vector<mh::Vec3> posLst;
  int arrSize = 0;
  int index = 0;
  mh::Handle<mh::GameObject> WinchTglRect;
  mh::Vec2 touchPosition;
  bool check = false;

  Winch();
  static void describe(mh::TypeBuilder<Winch>& t);

  void StartWinch();
  void StopWinch();
  void DestroyAnchor();
  // One step of the cable trace; false when a wrap point was dropped (the list is full).
  bool SetPosistions();

  void onEnable() override;
  void update() override;
  void fixedUpdate() override;

  // The anchor that is still there (a pre-placed one may have been destroyed by others).
  mh::GameObject* liveAnchor();
  // Whether an anchor is there, without forgetting a gone one (that is liveAnchor's to do).
  bool anchored() const;
  float anchorDistance();
  // Where a tap at a screen point (bottom-left origin) would put the anchor: the ground ray
  // from the main camera, and whether the winch would take the point it hit.
  enum class Aim { Ground, NoCamera, NoGround, Refused, BadPoint };
  Aim aimAnchor(mh::Vec2 screenPoint, mh::RaycastHit& hit);
  // Anchors the cable at a world point as a tap there would, without the ray: a replayed run
  // puts its stake where the recorded one stood. False without an anchor template.
  bool anchorAt(mh::Vec3 point);
  // The exclusion rectangle of the toggle as the touch test uses it: x, y, width, height.
  bool toggleRect(float& left, float& bottom, float& width, float& height) const;
  // Whether a touch at a screen point (bottom-left origin) is on the toggle's rectangle, so
  // that it places no anchor.
  bool onToggle(mh::Vec2 position) const;
  // Whether a touch that begins there is no tap on the ground: on the toggle's rectangle, or
  // on any other shown control (a pedal, an arrow, a button, a gauge), so that a thumb that
  // comes down on GAS with the winch armed drives and aims nothing.
  bool onControl(mh::Vec2 position) const;
  // While a card takes the player's controls the winch takes no taps and does not reel in.
  bool controlsTaken() const;

  // What a rewind takes and puts back: the cable, the motor and the anchor as they were. The
  // winch keeps the list, so a field added to the winch is added here, beside it.
  struct State {
    mh::Handle<mh::GameObject> anchor;  // the anchor then, absent once it is gone
    bool hadAnchor = false;             // whether a cable was out then
    float lastDistance = 0;
    bool accelerate = false, assigned = false, check = false;
    mh::Vec3 anchorPosition, anchorOrigin;
    std::vector<mh::Vec3> points;  // the cable's list up to its last point that is not zero
    int arrSize = 0, index = 0;
    size_t bytes() const { return sizeof(*this) + points.capacity() * sizeof(mh::Vec3); }
  };
  void saveState(State& out);
  // Puts the winch back as it was. A cable anchored since is let go; one let go since cannot
  // have its stake back, so the winch stays released; with no cable out then, the winch goes
  // on as it was, armed if it was, so the next tap anchors and reels in as the first one did.
  void restoreState(const State& s);

 private:
  bool firstEnabled_ = false;
  bool warnedTemplate_ = false;
  mh::AudioSource* audio() const;
  mh::VehicleController* vehicle() const;
  void setAnchor(mh::GameObject* obj);
  void takeTouches();
  void placeAnchor();
  void holdHandbrake(mh::VehicleController* v);
  void setVolume(float v);
  void draw();
  void pull();
};

}  // namespace game
