// The garage's camera frames the truck on show by its size, as the menu scene's file holds it:
// the smallest and the biggest trucks both show whole on the screen however the camera has
// drifted round them, and both fill a good part of it; held upright, they stand clear of the
// panels and the name.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "cab_test_support.h"
#include "engine/render/camera.h"
#include "engine/render/looks.h"
#include "engine/scene/scene_loader.h"
#include "game/garage/CameraRotate.h"
#include "game/garage/ShowroomFraming.h"

namespace {

std::string sceneFile(const std::string& name) {
  std::ifstream in(std::string(MH_TEST_DATA_DIR) + "/../assets/scenes/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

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

const mh::GameObject* shownTruck(mh::Engine& engine) {
  const mh::GameObject* shown = nullptr;
  engine.forEachObject(
      [&](mh::GameObject& o) {
        if (!shown && o.getComponent<mh::TruckLook>() && o.transform().parent() &&
            o.transform().parent()->name == "Trucks")
          shown = &o;
      },
      true);
  return shown;
}

// The part of the screen the truck must stand in (pixels, bottom-left origin): in landscape the
// whole screen; upright, between the top of the stats panels (550 px) and the name (950 px).
struct Screen {
  mh::Vec2 size;
  float y0, y1;
};
const Screen kLandscape{{1280, 720}, 0, 720};
const Screen kPortrait{{720, 1280}, 550, 950};

void expectFramed(cabtest::World& w, const Screen& screen, float minWidth, float maxWidth) {
  mh::Camera* cam = mh::Camera::main(w.engine);
  ASSERT_NE(cam, nullptr);
  const mh::GameObject* shown = shownTruck(w.engine);
  ASSERT_NE(shown, nullptr);
  Span s = onScreen(*cam, *shown, screen.size);
  EXPECT_FALSE(s.behind);
  EXPECT_GE(s.x0, 0);
  EXPECT_LE(s.x1, screen.size.x);
  EXPECT_GE(s.y0, screen.y0);
  EXPECT_LE(s.y1, screen.y1);
  EXPECT_GE(s.x1 - s.x0, minWidth * screen.size.x);  // not a small truck lost in the middle, even end on
  EXPECT_LE(s.x1 - s.x0, maxWidth * screen.size.x);  // nor a big one spread under the panels
  // Slid down to lift the truck on an upright screen, the camera still stays over the floor.
  EXPECT_GT(cam->transform().position().y, 0.3f);
}

TEST(ShowroomFraming, SmallAndBigTrucksShowWholeAndFillTheStand) {
  struct Case {
    const Screen* screen;
    float minWidth, maxWidth;
  };
  for (Case c : {Case{&kLandscape, 0.25f, 0.6f}, Case{&kPortrait, 0.35f, 0.95f}})
    for (int truck : {0, 10, 19}) {
      cabtest::World w;
      w.store().setInt("currentcarid", truck);
      w.input().setScreenSize(c.screen->size);
      std::string error;
      ASSERT_TRUE(mh::loadSceneText(w.engine, "Main", mainScene(), &error)) << error;
      for (int frames : {90, 300, 600}) {  // framed, then drifting round
        w.frames(frames == 90 ? 90 : frames - 90);
        SCOPED_TRACE("truck " + std::to_string(truck) + " on " + std::to_string(int(c.screen->size.x)) + "x" +
                     std::to_string(int(c.screen->size.y)) + " after " + std::to_string(frames) + " frames");
        expectFramed(w, *c.screen, c.minWidth, c.maxWidth);
      }
    }
}

// Turning the phone reframes the truck on show for the new shape, and turning it back restores
// the landscape view, pitch limit included.
TEST(ShowroomFraming, ReframesWhenTheScreenTurns) {
  for (int truck : {0, 19}) {
    SCOPED_TRACE("truck " + std::to_string(truck));
    cabtest::World w;
    w.store().setInt("currentcarid", truck);
    std::string error;
    ASSERT_TRUE(mh::loadSceneText(w.engine, "Main", mainScene(), &error)) << error;
    w.frames(90);
    mh::Camera* cam = mh::Camera::main(w.engine);
    ASSERT_NE(cam, nullptr);
    auto* orbit = cam->gameObject().getComponent<game::CameraRotate>();
    ASSERT_NE(orbit, nullptr);
    const float landscapeDistance = orbit->desiredDistance;
    const int landscapeMinPitch = orbit->yMinLimit;
    w.input().setScreenSize(kPortrait.size);
    w.frames(120);
    {
      SCOPED_TRACE("turned upright");
      expectFramed(w, kPortrait, 0.35f, 0.95f);
    }
    // Dragged as low as it goes, the slid-down camera still keeps over the floor.
    orbit->yDeg = -90;
    w.frames(200);
    EXPECT_GE(cam->transform().position().y, 0.45f);
    w.input().setScreenSize(kLandscape.size);
    w.frames(120);
    SCOPED_TRACE("turned back");
    expectFramed(w, kLandscape, 0.25f, 0.6f);
    EXPECT_FLOAT_EQ(orbit->desiredDistance, landscapeDistance);
    EXPECT_EQ(orbit->yMinLimit, landscapeMinPitch);
    EXPECT_EQ(orbit->viewOffset.y, 0);
  }
}

// The tuning stand's fixed camera stands back from a big truck, so the biggest shows whole as
// it turns, and frames the truck it was placed for as placed.
TEST(TuningScreen, TheStandCameraShowsTheBiggestTruckWhole) {
  mh::Vec3 placedFor;
  for (int truck : {2, 19}) {
    for (mh::Vec2 screen : {mh::Vec2{1280, 720}, mh::Vec2{720, 1280}}) {
      cabtest::World w;
      w.store().setInt("currentcarid", truck);
      w.store().setInt("Tuning", 1);
      w.input().setScreenSize(screen);
      std::string error;
      ASSERT_TRUE(mh::loadSceneText(w.engine, "New Tuning", sceneFile("new_tuning.json"), &error,
                                    std::string(MH_TEST_DATA_DIR) + "/../assets/scenes"))
          << error;
      mh::Camera* cam = mh::Camera::main(w.engine);
      ASSERT_NE(cam, nullptr);
      for (int frames : {10, 200, 400}) {  // the turntable turns the truck round
        w.frames(frames == 10 ? 10 : 200);
        const mh::GameObject* shown = nullptr;
        w.engine.forEachObject(
            [&](mh::GameObject& o) {
              if (!shown && o.activeInHierarchy() && o.getComponent<mh::TruckLook>() && o.transform().parent() &&
                  o.transform().parent()->name == "Trucks" && o.transform().parent()->transform().parent() &&
                  o.transform().parent()->transform().parent()->name == "Turntable")
                shown = &o;
            },
            false);
        ASSERT_NE(shown, nullptr);
        SCOPED_TRACE("truck " + std::to_string(truck) + " on " + std::to_string(int(screen.x)) + " wide after " +
                     std::to_string(frames) + " frames");
        Span s = onScreen(*cam, *shown, screen);
        EXPECT_FALSE(s.behind);
        EXPECT_GE(s.x0, 0);
        EXPECT_LE(s.x1, screen.x);
        EXPECT_GE(s.y0, 0);
        EXPECT_LE(s.y1, screen.y);
      }
      if (truck == 2) placedFor = cam->transform().position();
    }
  }
  // The truck the camera was placed for keeps the scene's view.
  EXPECT_NEAR(placedFor.z, 10.5f, 0.01f);
}

}  // namespace
