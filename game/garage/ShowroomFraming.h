// Frames the garage's orbit camera on the truck on show: whenever a different truck stands on
// the turntable, the camera's distance and zoom limits follow that truck's size and the point
// it orbits rises to the middle of the truck, so a small pickup fills the stand and a long
// six-wheeler still shows whole between the panels. On a screen held upright the panels fill
// the lower half, so the truck is framed into the band left free above them instead: the
// camera stands back to fit the truck's box into the band and slides down so the truck shows
// in the band's middle, and it is kept from dipping under the turntable. Runs before the
// camera's own late work, once per change of truck or of the screen's size; the player's zoom
// in between is kept.
#pragma once

#include <vector>

#include "engine/core/engine.h"

namespace game {

class ShowroomFraming : public mh::Component {
 public:
  std::vector<mh::Handle<mh::GameObject>> trucks;  // parents of the display trucks
  mh::Handle<mh::GameObject> stand;                // the point the camera orbits
  float spread = 3.6f;                             // camera distance per metre of the truck's half diagonal
  float standShare = 0.42f;                        // the orbit point's height, as a share of the truck's height
  float zoomIn = 0.65f;                            // nearest zoom, as a share of the framed distance
  float zoomOut = 1.6f;                            // farthest
  // Upright screens: the free band the truck stands in, as shares of the screen's height from
  // its bottom, and how much of the band (and of the width) the truck's box may fill.
  float portraitBottom = 0.44f;
  float portraitTop = 0.73f;
  float portraitFill = 0.85f;
  float floorClearance = 0.5f;  // the camera's least height over the orbit point's floor (metres)

  static void describe(mh::TypeBuilder<ShowroomFraming>& t);
  std::string validate() const override;
  void update() override;

  // Half the diagonal of a truck's box (wheels, body and cab) and its height, in metres.
  static float halfDiagonal(const mh::GameObject& truck, float* height = nullptr);

 private:
  mh::Handle<mh::GameObject> framed_;
  mh::Vec2 framedOn_;      // the screen size the framing was made for
  int sceneMinPitch_ = 0;  // the orbit's lowest pitch as the scene set it
};

}  // namespace game
