// Writes down what a player does in the window as scenario lines, frame by frame: touches
// (the mouse is finger 0), keys, named buttons and held axes, each in the frame whose input
// phase applied it, with the frames between them as `wait N frames`. A scenario of those
// lines, run from the same start, gives the game the same input in the same frames; with
// one physics step a frame (the recording window runs so, and so do scenarios), the truck
// drives the same drive. Pointer moves without a finger down and the scroll wheel are left
// out: nothing in a level reads them.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace mh {

class InputRecorder : public EngineSystem {
 public:
  // Starts recording the engine's input from its next frame; the Input system must outlive it
  // or the recorder be stopped first.
  explicit InputRecorder(Engine& engine);
  ~InputRecorder() override;
  void stop();

  // Closes each frame: the axes it ran with, then the frame itself.
  void endFrame() override;
  // The lines so far, the last wait included.
  std::string text() const;
  long long frames() const { return frames_; }

  // A value written so that reading it back gives the same float: two decimals where they
  // are enough, more where not.
  static std::string number(float v);

 private:
  void applied(const std::vector<Input::Event>& events);
  Engine& engine_;
  Input* input_;
  std::string lines_;
  std::string frameLines_;
  long long pendingWait_ = 0;
  long long frames_ = 0;
  std::unordered_map<std::string, float> axes_;
};

}  // namespace mh
