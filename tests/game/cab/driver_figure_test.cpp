// The driver figure of every truck, in the level scene and the garage, as the scene files hold
// it: sitting on the body model's seat, under its roof, and with both hands on the steering
// wheel all through the "Steer" clip, so turning the clip turns the wheel in the hands.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cab_test_support.h"
#include "engine/render/animator.h"
#include "engine/render/looks.h"
#include "engine/render/model_builder.h"
#include "engine/scene/scene_loader.h"

namespace {

std::string readScene(const std::string& name) {
  std::ifstream in(std::string(MH_TEST_DATA_DIR) + "/../assets/scenes/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Figure {
  mh::GameObject* truck;
  mh::GameObject* driver;
};

// Every truck of a scene (active or not) that carries a body model.
std::vector<Figure> figures(mh::Engine& e) {
  std::vector<Figure> out;
  e.forEachObject([&](mh::GameObject& o) {
    if (!o.getComponent<mh::TruckLook>()) return;
    out.push_back({&o, o.transform().find("Driver")});
  });
  return out;
}

class DriverFigure : public ::testing::TestWithParam<const char*> {};

TEST_P(DriverFigure, SitsOnTheSeatUnderTheRoofWithBothHandsOnTheWheel) {
  cabtest::World w;
  std::string error;
  const std::string file = std::string(GetParam()) + ".json";
  ASSERT_TRUE(mh::loadSceneText(w.engine, GetParam() == std::string("main") ? "Main" : "Game", readScene(file), &error,
                                std::string(MH_TEST_DATA_DIR) + "/../assets/scenes"))
      << error;
  std::vector<Figure> trucks = figures(w.engine);
  ASSERT_GE(trucks.size(), 20u);
  for (const Figure& f : trucks) {
    SCOPED_TRACE(f.truck->path());
    ASSERT_NE(f.driver, nullptr);
    const mh::TruckLook& look = *f.truck->getComponent<mh::TruckLook>();
    mh::TruckModel model = mh::buildTruck(look.shape());
    mh::Vec3 seat = model.cab.seat + mh::Vec3{0, look.hubHeight, 0};
    EXPECT_LT(mh::distance(f.driver->transform().localPosition(), seat), 2e-3f);

    // The cap stays under the roof and the figure inside the cab's walls.
    mh::GameObject* cap = f.driver->transform().find("Neck/Cap");
    ASSERT_NE(cap, nullptr);
    float s = f.driver->transform().localScale().y;
    float capTop = f.truck->transform().inverseTransformPoint(cap->transform().position()).y + 0.05f * s;
    EXPECT_LT(capTop, model.cab.insideHi.y + look.hubHeight);

    auto* anim = f.driver->getComponent<mh::Animator>();
    mh::Transform& wheel = f.driver->transform().find("Steering/Wheel")->transform();
    float radius = 0.17f / s;  // in the wheel's own (the figure's) units
    mh::Vec3 gripAtCentre[2];
    anim->play("Steer", 0, 0.35f);
    for (int h = 0; h < 2; ++h)
      gripAtCentre[h] =
          wheel.inverseTransformPoint(f.driver->transform().find(h ? "HandR" : "HandL")->transform().position());
    EXPECT_LT(gripAtCentre[0].x, 0);  // left hand on the left of the rim
    EXPECT_GT(gripAtCentre[1].x, 0);
    mh::Quat centreTurn = wheel.localRotation();
    for (float t : {0.0f, 0.09f, 0.175f, 0.26f, 0.35f, 0.44f, 0.525f, 0.61f, 0.7f}) {
      anim->play("Steer", 0, t);
      for (int h = 0; h < 2; ++h) {
        mh::Vec3 grip =
            wheel.inverseTransformPoint(f.driver->transform().find(h ? "HandR" : "HandL")->transform().position());
        // On the rim, and where it held the rim at the centre: the hands turn with it. Between
        // keys the hands cut a little inside the rim's arc.
        EXPECT_NEAR(std::hypot(grip.x, grip.y), radius, radius * 0.12f) << "t " << t << " hand " << h;
        EXPECT_NEAR(grip.z, 0, 0.03f / s) << "t " << t;
        EXPECT_LT(mh::distance(grip, gripAtCentre[h]), radius * 0.15f) << "t " << t << " hand " << h;
      }
    }
    // Full right and full left turn the wheel opposite ways, by the same amount.
    anim->play("Steer", 0, 0);
    float right = mh::angle(centreTurn, wheel.localRotation());
    mh::Vec3 topRight = wheel.localRotation() * mh::Vec3::up();
    anim->play("Steer", 0, 0.7f);
    float left = mh::angle(centreTurn, wheel.localRotation());
    mh::Vec3 topLeft = wheel.localRotation() * mh::Vec3::up();
    EXPECT_NEAR(right, 90, 0.5f);
    EXPECT_NEAR(left, 90, 0.5f);
    EXPECT_GT(topRight.x, 0.99f);  // a right turn takes the top of the wheel to the right
    EXPECT_LT(topLeft.x, -0.99f);
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, DriverFigure, ::testing::Values("game", "main"));

TEST(AnimationClip, BlendsBetweenKeysAndHoldsTheEnds) {
  cabtest::World w;
  mh::Animator* anim = nullptr;
  mh::GameObject* bone = nullptr;
  w.load("Game", [&](mh::Engine&) {
    mh::GameObject& root = w.make("Rig");
    bone = &w.make("Bone", &w.make("Arm", &root));
    anim = root.addComponent<mh::Animator>();
    anim->states = {};
    auto* clip = root.addComponent<mh::AnimationClip>();
    clip->stateName = "Steer";
    clip->bones = {"Arm/Bone"};
    clip->times = {0.2f, 0.6f};
    clip->rotations = {{0, 0, 0}, {0, 80, 0}};
    clip->positions = {{0, 0, 0}, {0, 2, 0}};
  });
  struct Row {
    float t, yaw, y;
  } rows[] = {{0, 0, 0}, {0.2f, 0, 0}, {0.4f, 40, 1}, {0.5f, 60, 1.5f}, {0.6f, 80, 2}, {1, 80, 2}};
  for (const Row& r : rows) {
    anim->play("Steer", 0, r.t);
    EXPECT_NEAR(bone->transform().localEulerAngles().y, r.yaw, 1e-3f) << r.t;
    EXPECT_NEAR(bone->transform().localPosition().y, r.y, 1e-4f) << r.t;
  }
  EXPECT_EQ(anim->state, "Steer");
}

TEST(AnimationClip, MalformedClipsAreSceneErrors) {
  struct Row {
    const char* fields;
    const char* says;
  } rows[] = {
      {R"("stateName": "Steer", "bones": ["Arm"], "times": [0, 0.5], "rotations": [[0, 0, 0]])", "rotations"},
      {R"("stateName": "Steer", "bones": ["Leg"], "times": [0], "rotations": [[0, 0, 0]])", "Leg"},
      {R"("stateName": "Steer", "bones": ["Arm"], "times": [0.5, 0.2], "rotations": [[0, 0, 0], [0, 0, 0]])", "rise"},
      {R"("stateName": "Steer", "bones": ["Arm"], "times": [0], "rotations": [[0, 0, 0]], "positions": [[0, 0, 0], [1, 1, 1]])",
       "positions"},
  };
  for (const Row& r : rows) {
    cabtest::World w;
    std::string error;
    std::string scene =
        std::string(R"({"scene": "Game", "objects": [{"name": "Rig", "components": [{"type": "Animator"},
      {"type": "AnimationClip", "fields": {)") +
        r.fields + R"(}}], "children": [{"name": "Arm"}]}]})";
    EXPECT_FALSE(mh::loadSceneText(w.engine, "Game", scene, &error)) << r.fields;
    EXPECT_NE(error.find("AnimationClip"), std::string::npos) << error;
    EXPECT_NE(error.find(r.says), std::string::npos) << error;
  }
}

}  // namespace
