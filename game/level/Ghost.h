// The ghost of the level's best run. When the level starts with a stored best run
// ("mudhaul.bestRun<N>", see BestRun) and the "mudhaul.ghost" switch on, a second headless game
// of the same level (a twin engine on a copy of the store: engine/core/twin_maker.h) is fed the
// tape step for step with the level's own steps, and its truck's body and wheels are copied
// each step onto a see-through model of the same truck in this scene. The model is looks only:
// no collider, no body, nothing of the player's world meets it or is met by it.
//
// The twin steps in this component's fixedUpdate, once for each of the level's steps, so it
// pauses with the level. After a rewind it goes back to the level's step: from its own
// keyframe (that restore is exact), unless the cable out at the keyframe was let go since
// (no restore gives the stake back), then from the start line again. A winch run shows its
// cable and stake too. At its finish it stops, parks and fades out; it goes with the scene,
// and hides when the player's level-complete panel opens. A twin that cannot be made or
// loaded leaves the level without a ghost (a log line); so does a damaged tape.
//
// The game's components publish themselves in statics (InputManager_::im, WinchUI::wu, ...).
// Everything the twin runs (its load, its frames, its end) runs between two swaps of the whole
// set (mh::StaticSet, from the classes' own descriptions), so the twin's components see only the twin's statics and the
// player's game finds its own as it left them.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "game/level/BestRun.h"

namespace mh {
class Polyline;
}

namespace game {

class Rewind;
class Winch;

class Ghost : public mh::Component {
 public:
  float alpha = 0.35f;                   // how opaque the model is
  mh::Color tint{0.6f, 0.85f, 1.0f, 1};  // its colour: the truck's shape, not its paint
  float fadeSeconds = 1.5f;              // after its finish
  // Read-outs: the twin's level steps, the step its truck finished at (0 before), whether a
  // twin runs, and how often it started again from the start line.
  int steps = 0;
  int finishStep = 0;
  bool running = false;
  int restarts = 0;

  Ghost();
  ~Ghost() override;
  static void describe(mh::TypeBuilder<Ghost>& t);
  void start() override;
  void fixedUpdate() override;
  void update() override;
  void onDestroy() override;

  // The see-through model (null without a ghost) and the twin (for tests and benchmarks).
  mh::GameObject* model() const { return model_.get(); }
  mh::Engine* twin() const { return twin_.get(); }

 private:
  struct Wheel {
    mh::Handle<mh::GameObject> source, copy;
  };
  std::unique_ptr<mh::Engine> twin_;
  mh::StaticSet statics_;  // the twin's, while the player's game runs
  std::unique_ptr<TapeReplay> replay_;
  RunTape tape_;
  mh::Handle<Rewind> rewind_;      // the level's
  mh::Handle<Rewind> twinRewind_;  // the twin's
  mh::Handle<mh::GameObject> twinTruck_;
  mh::Handle<mh::GameObject> model_;
  std::vector<Wheel> wheels_;
  mh::Handle<Winch> twinWinch_;
  mh::Handle<mh::Polyline> cable_;    // the twin's winch cable
  mh::Handle<mh::GameObject> stake_;  // and its stake
  bool finished_ = false;
  float fade_ = 1;

  bool startTwin();
  void stopTwin();
  void buildModel();
  void follow();
  void stepTwin();
  void goBack(int step);
  bool twinFinished();
  void setOpacity(float a);
  void hide();
};

}  // namespace game
