// Quality levels for the settings screen: LOW, MEDIUM and HIGH as sets of the renderer's knobs
// (render_quality.h), and AUTO, which watches the frame time and steps between them to hold a
// frame budget (60 fps) without flickering between two levels.
#pragma once

#include <vector>

#include "engine/render/render_quality.h"

namespace mh {

enum class QualityLevel { Low = 0, Medium = 1, High = 2, Auto = 3 };

// The knobs of a level; AUTO's starting point is HIGH.
RenderQuality qualityPreset(QualityLevel level);
const char* qualityName(QualityLevel level);  // "LOW", "MEDIUM", "HIGH", "AUTO"

// AUTO's choice. Fed each frame's time, it judges whole windows of frames by their median, so a
// single slow frame (a load, a hitch) decides nothing: a window over kSlow times the budget
// steps down a level, one under kFast times it steps up, and a level it stepped down from is
// never tried again while it runs (the hysteresis: at most two changes down, and no going back
// and forth). After a change the next window starts afresh.
class AutoQuality {
 public:
  static constexpr int kWindow = 45;     // frames a verdict looks at (0.75 s at 60 fps)
  static constexpr int kSkip = 20;       // first frames ignored: the level's first frames build meshes
  static constexpr float kSlow = 1.08f;  // a median over this share of the budget is too slow
  static constexpr float kFast = 0.55f;  // under this share there is room for the next level up

  explicit AutoQuality(QualityLevel start = QualityLevel::High, float budgetMs = 1000.0f / 60.0f);
  // One frame's time in milliseconds; true when the level changed with it.
  bool frame(float ms);
  QualityLevel level() const { return level_; }
  int changes() const { return changes_; }

 private:
  QualityLevel level_;
  QualityLevel ceiling_ = QualityLevel::High;
  float budget_;
  int skip_ = kSkip;
  int changes_ = 0;
  std::vector<float> window_;
};

}  // namespace mh
