// The renderer's quality knobs: each turns down what it says and leaves the rest of the
// picture as it was.
#include <gtest/gtest.h>

#include <string>

#include "app/headless_driver.h"
#include "engine/render/particles.h"
#include "game/game_options.h"
#include "render_test_support.h"

namespace mh::test {
namespace {

// The shipped first level, its trees, rocks and tufts around the ground, as a player sees it.
struct ShippedLevel {
  HeadlessDriver driver{game::hooks()};
  Renderer* renderer = nullptr;
  ShippedLevel() {
    driver.engine().system<Input>().setScreenSize({320, 180});
    renderer = &addRenderer(driver.engine());
    renderer->setCaptureSamples(1);
    renderer->settings().checkErrors = true;
    driver.prefs().setInt("CurLev", 1);
    std::string err;
    EXPECT_TRUE(driver.load("Game", &err)) << err;
    driver.frames(30);
  }
  GlStats shot(RgbaImage* out = nullptr) {
    RgbaImage img;
    std::string err;
    EXPECT_TRUE(renderer->capture(320, 180, img, &err)) << err;
    EXPECT_EQ(renderer->lastStats().glError, "");
    if (out) *out = std::move(img);
    return renderer->lastStats();
  }
};

TEST(RenderQuality, SceneryDensityThinsTheSceneryEvenlyAndAlwaysTheSame) {
  ShippedLevel level;
  const int full = level.shot().meshes;
  level.renderer->quality().sceneryDensity = 0;
  const int bare = level.shot().meshes;
  ASSERT_LT(bare, full - 20) << "the level has scenery in view";
  level.renderer->quality().sceneryDensity = 0.5f;
  RgbaImage a, b;
  const int half = level.shot(&a).meshes;
  level.shot(&b);
  EXPECT_NEAR(full - half, (full - bare) / 2, (full - bare) / 6) << full << " " << half << " " << bare;
  EXPECT_EQ(a.pixels, b.pixels) << "the same scenery is kept from one frame to the next";
}

TEST(RenderQuality, ShadowMapSizesAndFiltersDrawWithoutErrors) {
  struct Case {
    int size, filtering;
    bool casters;
  };
  const Case cases[] = {{768, 1, true}, {256, 1, true}, {2048, 9, true}, {5000, 1, true}, {0, 1, false}};
  ShippedLevel level;
  RgbaImage shipped;
  level.shot(&shipped);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " texels, " + std::to_string(c.filtering) + " lookups");
    level.renderer->quality().shadowMapSize = c.size;
    level.renderer->quality().shadowFiltering = c.filtering;
    RgbaImage img;
    GlStats s = level.shot(&img);
    EXPECT_EQ(s.shadowCasters > 0, c.casters);
    if (c.size == 768 && c.filtering == 1) {
      EXPECT_EQ(img.pixels, shipped.pixels) << "back to the defaults";
    } else if (c.size == 0) {
      EXPECT_NE(img.pixels, shipped.pixels) << "no shadows is another picture";
    }
  }
}

// Below full resolution the world is stretched over the screen: the box stays where it was;
// the UI is drawn at the screen's resolution, pixel for pixel as before, its text blended
// (drawn unblended, each letter is a solid box).
TEST(RenderQuality, RenderScaleStretchesTheWorldAndLeavesTheUiSharp) {
  RenderWorld w;
  w.box("Box", {0, 1, 0}, {4, 4, 2}, {0.9f, 0.05f, 0.05f});
  GameObject& panel = w.panel("Panel", {20, 20, 60, 40});
  panel.addComponent<Image>()->color = {0.1f, 0.3f, 0.9f, 1};
  GameObject& label = w.panel("Label", {20, 100, 60, 40});
  label.addComponent<Image>()->color = {0.1f, 0.3f, 0.9f, 1};
  auto* text = label.addComponent<Text>();
  text->text = "GAS";
  text->fontSize = 24;
  text->bold = true;
  const RgbaImage full = w.shot();
  const UiRect boxArea{90, 20, 140, 140}, panelArea{20, 20, 60, 40}, labelArea{20, 100, 60, 40};
  const int red = countPixels(full, boxArea, reddish);
  ASSERT_GT(red, 3000);
  const Color blue = full.at(40, 40);
  const int lettered = countPixels(full, labelArea, [&](Color c) { return !near(c, blue, 0.05f); });
  ASSERT_GT(lettered, 60) << "the label shows its letters";
  ASSERT_LT(lettered, 60 * 40 / 3) << "and the panel between them";
  for (float scale : {0.5f, 0.25f, 0.01f}) {
    SCOPED_TRACE(scale);
    w.renderer->quality().renderScale = scale;
    RgbaImage img = w.shot();
    ASSERT_EQ(img.width, full.width);
    EXPECT_NEAR(countPixels(img, boxArea, reddish), red, red / 10);
    // Drawn coarser: the box's edges are soft where they were sharp.
    int softened = 0;
    for (int y = 0; y < full.height; ++y)
      for (int x = 0; x < full.width; ++x) softened += near(img.at(x, y), full.at(x, y), 0.1f) ? 0 : 1;
    EXPECT_GT(softened, 100);
    EXPECT_EQ(countPixels(img, panelArea, [&](Color c) { return near(c, blue, 0.01f); }), 60 * 40);
    int sameLabel = 0;
    for (int y = 100; y < 140; ++y)
      for (int x = 20; x < 80; ++x) sameLabel += near(img.at(x, y), full.at(x, y), 0.01f) ? 1 : 0;
    EXPECT_EQ(sameLabel, 60 * 40) << "the label's letters as at full resolution";
  }
}

TEST(RenderQuality, ParticleShareThrowsThatShareOfEveryEmitter) {
  struct Case {
    float share;
    int fountain, burst;  // particles after a second of a 200 a second fountain, and a burst of 300
  };
  const Case cases[] = {{1, 200, 300}, {0.25f, 50, 75}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.share);
    for (bool burst : {false, true}) {
      Engine engine;
      GameObject& o = engine.createObject("Emitter");
      auto* e = o.addComponent<ParticleEmitter>();
      e->lifetime = 5;
      e->rate = 200;
      if (burst) {
        e->drive = "burst";
        e->burst = 300;
      }
      ParticleSystem particles;
      particles.setShare(c.share);
      for (int i = 0; i < 60; ++i) particles.update(engine, 1.0f / 60);
      EXPECT_NEAR(static_cast<int>(particles.pool().size()), burst ? c.burst : c.fountain, 1);
    }
  }
}

}  // namespace
}  // namespace mh::test
