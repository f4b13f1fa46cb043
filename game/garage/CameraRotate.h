// An orbit camera: dragging turns it about its target, the scroll wheel (or a two-finger pinch)
// and Alt+Ctrl+middle drag zoom, and left alone it drifts slowly round. It runs after every
// other per-frame call, so it sees the target where this frame left it. The per-frame factors
// use a fixed 0.02 s step, not the measured frame time.
#pragma once

#include "engine/core/engine.h"

namespace game {

class CameraRotate : public mh::Component {
 public:
  mh::Handle<mh::GameObject> targetObject;
  mh::Vec3 targetOffset;
  // Where the target shows off the screen's middle, in metres along the camera's own right and
  // up at the target: the camera slides, it does not turn, so the view keeps its angle.
  mh::Vec3 viewOffset;
  float averageDistance = 5.0f;
  float maxDistance = 20.0f;
  float minDistance = 0.6f;
  float xSpeed = 200.0f;
  float ySpeed = 200.0f;
  int yMinLimit = -80;
  int yMaxLimit = 80;
  int XMinLimit = -80;
  int XMaxLimit = 80;
  int zoomSpeed = 40;
  float zoomDampening = 5.0f;
  float rotateOnOff = 1.0f;  // idle count before drifting (1.0 is about 50 frames); <= 0: never
  float xDeg = 0;
  float yDeg = 0;
  float currentDistance = 0;
  float desiredDistance = 0;
  mh::Quat currentRotation;
  mh::Quat desiredRotation;
  mh::Quat rotation;
  mh::Vec3 position;
  float idleTimer = 0;
  float idleSmooth = 0;

  static constexpr float kStep = 0.02f;

  static float ClampAngle(float angle, float min, float max);

  static void describe(mh::TypeBuilder<CameraRotate>& t);
  void onEnable() override;
  void start() override;
  void lateUpdate() override;
  void Init();
  // Where the camera stands for its rotation and distance this frame.
  mh::Vec3 orbitPosition() const;

 private:
  float pinchDistance_ = 0;  // between two fingers last frame; 0 when there was no pinch
  void applyAngles(float blend);
  float scrollDelta();
};

}  // namespace game
