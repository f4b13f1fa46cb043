#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mh {
namespace {

struct Shape {
  const char* name;
  float w, h;
  float minAspect;
};

class CameraShapes : public ::testing::TestWithParam<Shape> {
 protected:
  Engine engine;
  Camera* cam = nullptr;
  void SetUp() override {
    GameObject& o = engine.createObject("Cam");
    o.transform().setPosition({3, 4, -10});
    o.transform().setEulerAngles({15, 20, 0});
    cam = o.addComponent<Camera>();
    cam->fieldOfView = 50;
    cam->minAspect = GetParam().minAspect;
  }
};

// A tap and the picture must agree: the point a screen ray passes through lands back on
// that screen point, and the matrices the renderer draws with put it there too.
TEST_P(CameraShapes, ScreenRayWorldPointAndProjectionAgree) {
  const Shape s = GetParam();
  Vec2 size{s.w, s.h};
  Mat4 clip = cam->projectionMatrix(s.w / s.h) * cam->viewMatrix();
  for (Vec2 px : {Vec2{s.w / 2, s.h / 2}, Vec2{10, 20}, Vec2{s.w - 5, s.h * 0.8f}}) {
    Vec3 world = cam->screenPointToRay(px, size).point(25);
    Vec3 back = cam->worldToScreenPoint(world, size);
    EXPECT_NEAR(back.x, px.x, 0.05f) << s.name;
    EXPECT_NEAR(back.y, px.y, 0.05f) << s.name;
    EXPECT_GT(back.z, 0) << s.name;
    float w = 0;
    Vec3 ndc = clip.project(world, &w);
    EXPECT_NEAR((ndc.x / w + 1) * 0.5f * s.w, px.x, 0.05f) << s.name;
    EXPECT_NEAR((ndc.y / w + 1) * 0.5f * s.h, px.y, 0.05f) << s.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraShapes,
                         ::testing::Values(Shape{"landscape", 1280, 720, 0}, Shape{"portrait", 720, 1280, 0},
                                           Shape{"landscape fitted", 1280, 720, 1.6f},
                                           Shape{"portrait fitted", 720, 1280, 1.6f}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& c : n)
                             if (c == ' ') c = '_';
                           return n;
                         });

TEST(CameraFit, NarrowScreensKeepTheBreadthOfTheMinimumAspect) {
  // Wide enough: the field of view is the camera's own.
  EXPECT_FLOAT_EQ(fitFieldOfView(50, 1.6f, 16.0f / 9), 50);
  EXPECT_FLOAT_EQ(fitFieldOfView(50, 0, 9.0f / 16), 50);
  // Narrower: it opens up so the horizontal half-angle matches the one at 1.6.
  float v = fitFieldOfView(50, 1.6f, 9.0f / 16);
  float across = std::atan(std::tan(v * kDeg2Rad / 2) * 9.0f / 16);
  float wanted = std::atan(std::tan(50 * kDeg2Rad / 2) * 1.6f);
  EXPECT_NEAR(across, wanted, 1e-5f);
  EXPECT_GT(v, 50);
  EXPECT_LT(v, 180);
}

}  // namespace
}  // namespace mh
