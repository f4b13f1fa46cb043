/*
 * Maps quality levels to renderer settings and picks a level from measured frame times.
 * AutoQuality::frame collects a window of times, compares its median with the budget and moves at
 * most one level; it applies nothing itself, so the caller acts on a true result by reading
 * level().
 */
#include "engine/render/quality_levels.h"

#include <algorithm>
#include <cmath>

namespace mh {

RenderQuality qualityPreset(QualityLevel level) {
  RenderQuality q;  // HIGH: the full picture
  switch (level) {
    case QualityLevel::Low:
      q.shadowMapSize = 0;
      q.sceneryDensity = 0.3f;
      q.particleShare = 0.3f;
      q.renderScale = 0.6f;
      break;
    case QualityLevel::Medium:
      q.shadowMapSize = 512;
      q.sceneryDensity = 0.6f;
      q.particleShare = 0.6f;
      q.renderScale = 0.8f;
      break;
    case QualityLevel::High:
    case QualityLevel::Auto:
      break;
  }
  return q;
}

const char* qualityName(QualityLevel level) {
  switch (level) {
    case QualityLevel::Low:
      return "LOW";
    case QualityLevel::Medium:
      return "MEDIUM";
    case QualityLevel::High:
      return "HIGH";
    case QualityLevel::Auto:
      return "AUTO";
  }
  return "?";
}

AutoQuality::AutoQuality(QualityLevel start, float budgetMs)
    : level_(start == QualityLevel::Auto ? QualityLevel::High : start), budget_(budgetMs) {
  window_.reserve(kWindow);
}

bool AutoQuality::frame(float ms) {
  // A bad time counts neither towards the skipped frames nor the window.
  if (!std::isfinite(ms) || ms < 0) return false;
  if (skip_ > 0) {
    --skip_;
    return false;
  }
  window_.push_back(ms);
  if (static_cast<int>(window_.size()) < kWindow) return false;
  // Only the middle element needs its sorted place; the reordering is harmless, as the window is
  // cleared next.
  std::nth_element(window_.begin(), window_.begin() + kWindow / 2, window_.end());
  float median = window_[kWindow / 2];
  window_.clear();
  int at = static_cast<int>(level_);
  if (median > budget_ * kSlow && at > static_cast<int>(QualityLevel::Low)) {
    // Lowering the ceiling too is what bars the way back up.
    ceiling_ = static_cast<QualityLevel>(at - 1);
    level_ = ceiling_;
  } else if (median < budget_ * kFast && at < static_cast<int>(ceiling_)) {
    level_ = static_cast<QualityLevel>(at + 1);
  } else {
    return false;
  }
  ++changes_;
  skip_ = kSkip / 2;  // the new level's first frames may still build what it draws
  return true;
}

}  // namespace mh
