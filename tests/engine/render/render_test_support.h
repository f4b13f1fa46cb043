// A fresh engine with the UI and shape components, input and a renderer, and helpers to
// place boxes and UI rectangles and to read pixels of an offscreen picture.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/render/shape.h"
#include "engine/ui/layout.h"

namespace mh::test {

struct RenderWorld {
  Engine engine;
  Input* input;
  Renderer* renderer;
  Vec2 size;

  explicit RenderWorld(Vec2 screen = {320, 180}) : size(screen) {
    registerUiComponents(engine.registry());
    registerShapeComponents(engine.registry());
    input = &engine.addSystem<Input>(engine);
    input->setScreenSize(screen);
    renderer = &engine.addSystem<Renderer>(engine);
    renderer->setCaptureSamples(1);  // exact edges for pixel checks
    // MUDHAUL_TEST_GL=es runs the picture tests through OpenGL ES 3.0.
    if (const char* gl = std::getenv("MUDHAUL_TEST_GL"); gl && std::string(gl) == "es")
      renderer->setDialect(GlDialect::Es);
  }

  GameObject& box(const std::string& name, Vec3 pos, Vec3 size3, Color c) {
    GameObject& o = engine.createObject(name);
    o.transform().setPosition(pos);
    auto* s = o.addComponent<Shape>();
    s->kind = "box";
    s->size = size3;
    s->color = c;
    return o;
  }

  GameObject& canvas() {
    if (GameObject* c = engine.findPath("/Canvas")) return *c;
    GameObject& c = engine.createObject("Canvas");
    auto* cv = c.addComponent<Canvas>();
    cv->referenceWidth = size.x;
    cv->referenceHeight = size.y;
    return c;
  }

  // A rectangle in screen pixels (bottom-left corner x, y) on a canvas at screen size.
  GameObject& panel(const std::string& name, UiRect r, GameObject* parent = nullptr) {
    GameObject& o = engine.createObject(name, parent ? parent : &canvas());
    auto* rt = o.addComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0, 0};
    rt->sizeDelta = {r.w, r.h, 0};
    o.transform().setLocalPosition({r.x, r.y, 0});
    return o;
  }

  // Set MUDHAUL_TEST_PICTURES to a folder to keep every picture the tests look at.
  RgbaImage shot() {
    RgbaImage img;
    std::string err;
    bool ok = renderer->capture(static_cast<int>(size.x), static_cast<int>(size.y), img, &err);
    EXPECT_TRUE(ok) << err;
    if (const char* dir = std::getenv("MUDHAUL_TEST_PICTURES"); dir && *dir) {
      const auto* info = testing::UnitTest::GetInstance()->current_test_info();
      static int counter = 0;
      writePng(img, std::string(dir) + "/" + info->name() + "_" + std::to_string(++counter) + ".png", nullptr);
    }
    return img;
  }
};

inline bool near(Color a, Color b, float tol) {
  return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

inline bool reddish(Color c) { return c.r > 0.45f && c.g < 0.25f && c.b < 0.25f; }

// Pixels of the region (x, y from the bottom) for which pred holds.
template <class Pred>
int countPixels(const RgbaImage& img, UiRect r, Pred pred) {
  int n = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x)
      if (pred(img.at(x, y))) ++n;
  return n;
}

}  // namespace mh::test
