// The tuning screen of the training scene's tuning mode: the truck shown in the garage
// ("currentcarid") turning on a stand, a slider for each of its modifications (ride height,
// suspension stiffness, tyre pressure, gearing), a row of paints, and bars for what the truck
// then does (pull, top speed, grip, clearance, firmness) that follow the sliders. Every change
// is stored at once under the truck's own keys (TruckTuning), so BACK and HOME need nothing
// more; the truck drives with it in the levels and on the training ground.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/garage/TruckTuning.h"

namespace mh {
class Image;
class Slider;
class Text;
}  // namespace mh

namespace game {

class TuningScreen : public mh::Component {
 public:
  std::vector<mh::Handle<mh::GameObject>> displays;  // the stand's trucks, by car index
  std::vector<mh::Handle<mh::GameObject>> trucks;    // the driveable trucks, by car index: their numbers
  mh::Handle<mh::GameObject> stand;                  // shown with the screen
  mh::Handle<mh::GameObject> turntable;              // under the stand, turned about its up
  float turnSpeed = 18;                              // degrees per second
  mh::Handle<mh::Slider> rideHeight;
  mh::Handle<mh::Slider> stiffness;
  mh::Handle<mh::Slider> tyrePressure;
  mh::Handle<mh::Slider> gearing;
  mh::Handle<mh::Image> pullBar;
  mh::Handle<mh::Image> speedBar;
  mh::Handle<mh::Image> gripBar;
  mh::Handle<mh::Image> clearanceBar;
  mh::Handle<mh::Image> firmnessBar;
  mh::Handle<mh::Text> truckName;  // may be absent
  mh::Handle<mh::Text> paintName;  // may be absent
  std::vector<std::string> carnames;
  std::vector<mh::Handle<mh::GameObject>> covers;  // screens of driving mode the stand would sit under: hidden
  // The stand's camera (may be absent): placed in the scene for a truck of framedSize (half
  // its box's diagonal, metres), it stands back along its view from a bigger one in proportion,
  // so a long six-wheeler shows whole instead of its cab filling the screen.
  mh::Handle<mh::GameObject> camera;
  float framedSize = 2.7f;

  int car = -1;  // the truck on show, from "currentcarid" when the screen opens
  TuningChoices choices;

  static void describe(mh::TypeBuilder<TuningScreen>& t);
  std::string validate() const override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

  void choosePaint(int paint);
  void stockTuning();

  // What the bars show for a truck with these parameters, each 0..1: pull (drive force per
  // weight), top speed, tyre grip, ground clearance (suspension and wheel), firmness.
  static void barValues(const mh::VehicleTuning& v, float out[5]);

 private:
  float angle_ = 0;
  mh::Color ownBody_, ownCab_;
  float baseY_ = 0, baseHub_ = 0;
  std::vector<float> wheelY_;
  mh::Handle<mh::GameObject> shown_;
  bool cameraKnown_ = false;
  mh::Vec3 cameraAim_;        // where the camera's view crosses the stand's upright axis
  float cameraDistance_ = 0;  // from there, as the scene placed it
  void frameCamera();
  void show(int k);
  void dress();
  void readSliders();
  void setSliders();
  mh::Image* bar(int k) const;
};

}  // namespace game
