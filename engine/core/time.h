// Frame and physics time. Physics steps are fixed at 1/60 s of scaled time; a frame runs
// as many steps as the accumulated scaled time holds. A slow frame counts as at most
// maxDeltaTime, so it cannot spiral into ever more steps. Time scale 0 runs none.
#pragma once

namespace mh {

class Time {
 public:
  static constexpr float kFixedDeltaTime = 1.0f / 60.0f;
  static constexpr int kMaxSteps = 20;  // a frame counts as at most a third of a second
  static constexpr float kMaxTimeScale = 100;

  float deltaTime() const { return inFixedStep_ ? kFixedDeltaTime : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float fixedDeltaTime() const { return kFixedDeltaTime; }
  float time() const { return static_cast<float>(time_); }
  double timePrecise() const { return time_; }
  float unscaledTime() const { return static_cast<float>(unscaledTime_); }
  float timeScale() const { return timeScale_; }
  // 0 (time stands still) to kMaxTimeScale; NaN counts as 0. Past the top a frame of scaled
  // time would hold more physics steps than it can ever run.
  void setTimeScale(float s) { timeScale_ = s > 0 ? (s < kMaxTimeScale ? s : kMaxTimeScale) : 0; }
  long long frameCount() const { return frameCount_; }
  long long fixedStepCount() const { return fixedSteps_; }
  bool inFixedStep() const { return inFixedStep_; }

 private:
  friend class Engine;
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  double time_ = 0;
  double unscaledTime_ = 0;
  double accumulator_ = 0;
  float timeScale_ = 1;
  long long frameCount_ = 0;
  long long fixedSteps_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace mh
