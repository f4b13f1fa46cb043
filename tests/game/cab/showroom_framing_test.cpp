// The garage's camera frames the truck on show by its size, as the menu scene's file holds it:
// the smallest and the biggest trucks both show whole on the screen however the camera has
// drifted round them, and both fill a good part of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "cab_test_support.h"
#include "engine/render/camera.h"
#include "engine/render/looks.h"
#include "engine/scene/scene_loader.h"
#include "game/cab/ShowroomFraming.h"

namespace {

std::string mainScene() {
  std::ifstream in(std::string(MH_TEST_DATA_DIR) + "/../assets/scenes/main.json");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The screen rectangle (pixels) a truck's box covers: body, cab and wheels.
struct Span {
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
  bool behind = false;
};

Span onScreen(const mh::Camera& cam, const mh::GameObject& truck, mh::Vec2 screen) {
  const auto* look = truck.getComponent<mh::TruckLook>();
  float height = 0;
  game::ShowroomFraming::halfDiagonal(truck, &height);
  float w = 0.5f * (look->size.x + look->wheelWidth), l = 0.5f * look->size.z;
  Span s;
  for (float x : {-w, w})
    for (float y : {0.0f, height})
      for (float z : {-l, l}) {
        mh::Vec3 p = cam.worldToScreenPoint(truck.transform().transformPoint({x, y, z}), screen);
        s.behind = s.behind || p.z <= 0;
        s.x0 = std::min(s.x0, p.x), s.x1 = std::max(s.x1, p.x);
        s.y0 = std::min(s.y0, p.y), s.y1 = std::max(s.y1, p.y);
      }
  return s;
}

TEST(ShowroomFraming, SmallAndBigTrucksShowWholeAndFillTheStand) {
  for (int truck : {0, 10, 19}) {
    cabtest::World w;
    w.store().setInt("currentcarid", truck);
    std::string error;
    ASSERT_TRUE(mh::loadSceneText(w.engine, "Main", mainScene(), &error)) << error;
    const mh::Vec2 screen{1280, 720};
    for (int frames : {90, 300, 600}) {  // framed, then drifting round
      w.frames(frames == 90 ? 90 : frames - 90);
      mh::Camera* cam = mh::Camera::main(w.engine);
      ASSERT_NE(cam, nullptr);
      const mh::GameObject* shown = nullptr;
      w.engine.forEachObject(
          [&](mh::GameObject& o) {
            if (!shown && o.getComponent<mh::TruckLook>() && o.transform().parent() &&
                o.transform().parent()->name == "Trucks")
              shown = &o;
          },
          true);
      ASSERT_NE(shown, nullptr) << "truck " << truck;
      Span s = onScreen(*cam, *shown, screen);
      SCOPED_TRACE("truck " + std::to_string(truck) + " after " + std::to_string(frames) + " frames");
      EXPECT_FALSE(s.behind);
      EXPECT_GE(s.x0, 0);
      EXPECT_LE(s.x1, screen.x);
      EXPECT_GE(s.y0, 0);
      EXPECT_LE(s.y1, screen.y);
      EXPECT_GE(s.x1 - s.x0, 0.25f * screen.x);  // not a small truck lost in the middle, even end on
      EXPECT_LE(s.x1 - s.x0, 0.6f * screen.x);   // nor a big one spread under the panels
    }
  }
}

}  // namespace
