// The shipped game's frames drawn through desktop OpenGL 3.3 and through OpenGL ES 3.0 (the
// dialect of a phone's GPU) from one engine, one after the other: the same picture within a
// few steps of colour, but for a thin band along sharp edges where two rasterisers may round
// a pixel to either side, and no GL error in any pass of either.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/headless_driver.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/game_options.h"

namespace mh::test {
namespace {

// Steps of 8-bit colour two dialects may differ by away from edges.
constexpr int kColourSteps = 4;
// A pixel whose 3 by 3 neighbourhood spans more than this (in the desktop picture) lies on an
// edge, where either picture may hold either side's colour.
constexpr int kEdgeContrast = 48;

int channelDiff(const RgbaImage& a, const RgbaImage& b, size_t i) {
  int m = 0;
  for (size_t k = 0; k < 3; ++k) m = std::max(m, std::abs(int{a.pixels[i * 4 + k]} - int{b.pixels[i * 4 + k]}));
  return m;
}

bool onEdge(const RgbaImage& img, int x, int y) {
  for (size_t k = 0; k < 3; ++k) {
    int lo = 255, hi = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        int xx = std::clamp(x + dx, 0, img.width - 1), yy = std::clamp(y + dy, 0, img.height - 1);
        int v =
            img.pixels[(static_cast<size_t>(yy) * static_cast<size_t>(img.width) + static_cast<size_t>(xx)) * 4 + k];
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    if (hi - lo > kEdgeContrast) return true;
  }
  return false;
}

struct Comparison {
  int offEdge = 0;  // pixels away from edges more than kColourSteps apart
  int worst = 0;    // the largest difference among those
  int colours = 0;  // distinct colours in the desktop picture (a blank frame has one)
};

Comparison compare(const RgbaImage& desktop, const RgbaImage& es) {
  Comparison c;
  std::vector<uint32_t> seen;
  for (int y = 0; y < desktop.height; ++y)
    for (int x = 0; x < desktop.width; ++x) {
      size_t i = static_cast<size_t>(y) * static_cast<size_t>(desktop.width) + static_cast<size_t>(x);
      if (seen.size() < 4096) {
        uint32_t rgb = uint32_t{desktop.pixels[i * 4]} << 16 | uint32_t{desktop.pixels[i * 4 + 1]} << 8 |
                       desktop.pixels[i * 4 + 2];
        if (std::find(seen.begin(), seen.end(), rgb) == seen.end()) seen.push_back(rgb);
      }
      int d = channelDiff(desktop, es, i);
      if (d > kColourSteps && !onEdge(desktop, x, y)) {
        ++c.offEdge;
        c.worst = std::max(c.worst, d);
      }
    }
  c.colours = static_cast<int>(seen.size());
  return c;
}

struct Frame {
  const char* name;
  const char* scene;
  int level;  // for the Game scene: CurLev
  int width, height;
  int driveFrames;  // at full throttle after the level's first second
  bool expectParticles;
};

// A level in daylight with the shadows, spray and water; one at night with the head lamps;
// the portrait HUD; the garage both ways; the tuning stand and the splash.
const Frame kFrames[] = {
    {"splash", "Splash", -1, 480, 270, 0, false},        {"garage", "Main", -1, 480, 270, 0, false},
    {"garage_portrait", "Main", -1, 270, 480, 0, false}, {"level_water_driven", "Game", 1, 480, 270, 240, true},
    {"level_night", "Game", 91, 480, 270, 120, false},   {"level_portrait_hud", "Game", 4, 270, 480, 120, false},
    {"tuning", "New Tuning", -1, 480, 270, 0, false},
};

class Dialects : public testing::TestWithParam<Frame> {};

TEST_P(Dialects, EsDrawsWhatDesktopGlDraws) {
  const Frame& f = GetParam();
  HeadlessDriver driver(game::hooks());
  std::string err;
  driver.engine().system<Input>().setScreenSize({static_cast<float>(f.width), static_cast<float>(f.height)});
  Renderer& renderer = addRenderer(driver.engine());
  renderer.setCaptureSamples(1);
  renderer.settings().checkErrors = true;
  if (f.level >= 0) {
    driver.prefs().setInt("CurLev", f.level);
    driver.prefs().setInt("HighLev", f.level);
  }
  ASSERT_TRUE(driver.load(f.scene, &err)) << err;
  driver.frames(60);
  if (f.driveFrames > 0) {
    auto* truck = driver.engine().findObjectOfType<VehicleController>();
    ASSERT_NE(truck, nullptr);
    truck->setScriptInput("throttle", 1);
    driver.frames(f.driveFrames);
  }

  RgbaImage desktop, es;
  renderer.setDialect(GlDialect::Desktop);
  ASSERT_TRUE(renderer.capture(f.width, f.height, desktop, &err)) << err;
  EXPECT_EQ(renderer.lastStats().glError, "") << "desktop GL";
  const GlStats desktopStats = renderer.lastStats();
  renderer.setDialect(GlDialect::Es);
  ASSERT_TRUE(renderer.capture(f.width, f.height, es, &err)) << err;
  EXPECT_EQ(renderer.lastStats().glError, "") << "OpenGL ES";
  const GlStats& esStats = renderer.lastStats();

  // Both drew the same frame: the same work, and it was not empty.
  EXPECT_EQ(esStats.drawCalls, desktopStats.drawCalls);
  EXPECT_EQ(esStats.uiDraws, desktopStats.uiDraws);
  EXPECT_GT(esStats.uiDraws, 0);
  if (f.expectParticles) {
    EXPECT_GT(esStats.particles, 0);
  }
  if (std::string(f.scene) == "Game") {
    EXPECT_GT(esStats.shadowCasters, 0);
  }

  Comparison c = compare(desktop, es);
  EXPECT_GT(c.colours, 16) << "the frame is nearly blank";
  EXPECT_EQ(c.offEdge, 0) << c.offEdge << " pixels away from edges differ, by up to " << c.worst << " steps";
  if (const char* dir = std::getenv("MUDHAUL_TEST_PICTURES"); dir && *dir) {
    writePng(desktop, std::string(dir) + "/" + f.name + "_desktop.png", nullptr);
    writePng(es, std::string(dir) + "/" + f.name + "_es.png", nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedScenes, Dialects, testing::ValuesIn(kFrames),
                         [](const testing::TestParamInfo<Frame>& i) { return std::string(i.param.name); });

// The comparison itself: a pixel off by more than a few steps in a flat region is caught, one
// on a sharp edge is not.
TEST(DialectComparison, FlagsFlatRegionsAndForgivesEdges) {
  RgbaImage a;
  a.width = 8;
  a.height = 8;
  a.pixels.assign(8 * 8 * 4, 100);
  for (int y = 0; y < 8; ++y)  // a sharp edge down the middle
    for (int x = 4; x < 8; ++x)
      for (int k = 0; k < 3; ++k) a.pixels[(static_cast<size_t>(y) * 8 + static_cast<size_t>(x)) * 4 + k] = 220;
  RgbaImage b = a;
  b.pixels[(3 * 8 + 4) * 4] = 100;  // on the edge: either side's colour
  EXPECT_EQ(compare(a, b).offEdge, 0);
  b.pixels[(3 * 8 + 1) * 4] = 100 + kColourSteps;  // flat, within a few steps
  EXPECT_EQ(compare(a, b).offEdge, 0);
  b.pixels[(6 * 8 + 1) * 4 + 2] = 100 + kColourSteps + 1;  // flat, beyond
  Comparison c = compare(a, b);
  EXPECT_EQ(c.offEdge, 1);
  EXPECT_EQ(c.worst, kColourSteps + 1);
}

}  // namespace
}  // namespace mh::test
