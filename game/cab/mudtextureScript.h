// How muddy a truck is, 0 (clean) to 100: the level's mud calls NormaltoMud and water calls
// MudtoNormal once a frame while the truck is in them, each moving the level a tenth of the
// remaining way per second. assignTexture turns the level into one of five steps (level / 25,
// rounded) and shows that step on the truck's body: a Shape takes that step's texture, a body
// drawn from data (TruckLook) is painted that much muddier, and the tyres' mud thickens.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace game {

class mudtextureScript : public mh::Component {
 public:
  std::vector<std::string> mudtextures;  // the body's look at each step, clean first
  float mudvalue = 0;
  mh::Handle<mh::GameObject> body;  // whose look shows the step; none: the step is only kept
  // Mud caked on each tyre (objects with a Shape): hidden when clean, more opaque each step.
  std::vector<mh::Handle<mh::GameObject>> tyres;

  static void describe(mh::TypeBuilder<mudtextureScript>& t);
  // 0..4: the step a mud level shows.
  static int textureStep(float level);
  int shownStep() const { return shown_; }

  void start() override;
  void NormaltoMud();
  void MudtoNormal();
  void ResetMudvalue();
  void assignTexture();

 private:
  static constexpr mh::Color kMud{0.33f, 0.24f, 0.15f, 1};
  int shown_ = -1;
  bool paintKept_ = false;
  mh::Color cleanBody_, cleanCab_;
};

}  // namespace game
