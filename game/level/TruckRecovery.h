// Puts the truck back on the route after a fall or a fail zone. Checkpoints are trigger
// volumes along each level's route (RouteCheckpoint); the last one the truck passed is
// remembered, the truck's own first pose standing for the start line. When a fail zone
// opens the level-failed panel it says so here, and the panel's continue then moves the
// truck to that checkpoint's pose at rest (the pose rule of Set_fallPos, velocities
// cleared). A time-out continue leaves the truck where it is. One per level scene, reached
// through `tr`, which is cleared when it is destroyed.
#pragma once

#include <memory>

#include "engine/core/engine.h"

namespace mh {
class Rigidbody;
}

namespace game {

class TruckRecovery : public mh::Component {
 public:
  static TruckRecovery* tr;
  // Raised this far above a checkpoint's pose, so the wheels settle onto the ground.
  static constexpr float kDropHeight = 0.6f;

  static void describe(mh::TypeBuilder<TruckRecovery>& t);
  void awake() override;
  void start() override;
  void onDestroy() override;

  // A checkpoint saw the truck (its body's object) pass.
  void passed(mh::GameObject& checkpoint, mh::GameObject& truck);
  // A fail zone caught the truck: the next continue puts it back.
  void caught(mh::GameObject& truck);
  // The level-failed panel's continue.
  void Continue();

  bool pendingRecovery() const { return pending_; }
  // The fall was undone another way (a rewind): the next continue leaves the truck alone.
  void forget() { pending_ = false; }

 private:
  mh::Handle<mh::Rigidbody> truck_;
  bool haveStart_ = false;
  mh::Vec3 startPos_;
  mh::Quat startRot_;
  bool haveCheckpoint_ = false;
  mh::Vec3 checkPos_;
  mh::Quat checkRot_;
  bool pending_ = false;
  void follow(mh::GameObject& truck);
  mh::Rigidbody* truck();
};

// A checkpoint on a level's route: a trigger that tells the recovery when the truck passes.
// The first time the truck passes it also runs `onPass` (the HUD's checkpoint flash).
class RouteCheckpoint : public mh::Component {
 public:
  mh::CallList onPass;
  bool passedOnce = false;

  static void describe(mh::TypeBuilder<RouteCheckpoint>& t);
  void onTriggerEnter(mh::Collider& other) override;
};

}  // namespace game
