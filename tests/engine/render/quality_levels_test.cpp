// Quality levels: each level draws less than the one above, and AUTO's steps from frame times:
// down when whole windows run slow, up where there is room, never for one slow frame, and
// never back up to a level it left.
#include "engine/render/quality_levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using mh::AutoQuality;
using mh::QualityLevel;

TEST(QualityLevels, EachLevelDrawsLessThanTheOneAbove) {
  mh::RenderQuality full;
  mh::RenderQuality high = mh::qualityPreset(QualityLevel::High);
  EXPECT_EQ(high.shadowMapSize, full.shadowMapSize);
  EXPECT_EQ(high.renderScale, full.renderScale);
  EXPECT_EQ(high.sceneryDensity, full.sceneryDensity);
  const QualityLevel order[] = {QualityLevel::Low, QualityLevel::Medium, QualityLevel::High};
  for (int k = 0; k + 1 < 3; ++k) {
    mh::RenderQuality lo = mh::qualityPreset(order[k]), hi = mh::qualityPreset(order[k + 1]);
    SCOPED_TRACE(mh::qualityName(order[k]));
    EXPECT_LT(lo.shadowMapSize, hi.shadowMapSize);
    EXPECT_LT(lo.sceneryDensity, hi.sceneryDensity);
    EXPECT_LT(lo.particleShare, hi.particleShare);
    EXPECT_LT(lo.renderScale, hi.renderScale);
  }
}

// `windows` windows of frames after the skipped first ones, each window's frames at its time
// (one frame in ten at `hitch` ms when given).
struct AutoRun {
  QualityLevel start;
  std::vector<float> windows;
  float hitch;
  QualityLevel end;
  int changes;
  const char* what;
};

TEST(QualityLevels, AutoStepsByWholeWindowsAndNeverFlickers) {
  const float budget = 1000.0f / 60.0f;
  const AutoRun runs[] = {
      {QualityLevel::High, {10, 10, 10, 10}, 0, QualityLevel::High, 0, "fast enough: stays"},
      {QualityLevel::High, {25, 25, 25, 25}, 0, QualityLevel::Low, 2, "too slow: down to the bottom, once each"},
      {QualityLevel::High, {12, 12, 12}, 120, QualityLevel::High, 0, "a hitch now and then decides nothing"},
      {QualityLevel::Low, {5, 5, 5, 5, 5}, 0, QualityLevel::High, 2, "room to spare: up from a low start"},
      {QualityLevel::High, {25, 5, 5, 5, 5}, 0, QualityLevel::Medium, 1, "never back up to a level it left"},
      {QualityLevel::Medium, {25, 25, 5, 5, 5, 5}, 0, QualityLevel::Low, 1, "nor above the lowest it left"},
      {QualityLevel::Auto, {17, 17, 17}, 0, QualityLevel::High, 0, "just at the budget: stays"},
  };
  for (const AutoRun& r : runs) {
    SCOPED_TRACE(r.what);
    AutoQuality q(r.start, budget);
    for (int k = 0; k < AutoQuality::kSkip; ++k) EXPECT_FALSE(q.frame(500));  // loading frames
    for (float ms : r.windows) {
      int frames = AutoQuality::kWindow + AutoQuality::kSkip / 2;  // a window and a change's settling
      for (int k = 0; k < frames; ++k) q.frame(r.hitch > 0 && k % 10 == 0 ? r.hitch : ms);
    }
    EXPECT_EQ(q.level(), r.end) << mh::qualityName(q.level());
    EXPECT_EQ(q.changes(), r.changes);
  }
}

TEST(QualityLevels, AutoIgnoresFrameTimesThatAreNotTimes) {
  AutoQuality q(QualityLevel::High);
  for (int k = 0; k < 10 * AutoQuality::kWindow; ++k) {
    q.frame(std::nanf(""));
    q.frame(-40);
    q.frame(INFINITY);
  }
  EXPECT_EQ(q.level(), QualityLevel::High);
  EXPECT_EQ(q.changes(), 0);
}

}  // namespace
