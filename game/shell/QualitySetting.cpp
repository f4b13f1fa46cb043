/*
 * Stores the player's quality choice and keeps the renderer on it. The button only writes the
 * stored level; QualityKeeper reads it back every frame, so a press takes effect at the keeper's
 * next update without the two knowing each other.
 */
#include "game/shell/QualitySetting.h"

#include <string>

#include "engine/render/renderer.h"
#include "game/shell/progress.h"

namespace game {

namespace {

mh::QualityLevel stored(mh::Engine& e) { return static_cast<mh::QualityLevel>(Progress(e).get(keys::quality)); }

}  // namespace

void QualitySetting::describe(mh::TypeBuilder<QualitySetting>& t) { describeSwitch(t, "next"); }

std::string QualitySetting::stateName(int state) const { return mh::qualityName(static_cast<mh::QualityLevel>(state)); }

int QualitySetting::state() { return static_cast<int>(stored(engine())); }

void QualitySetting::setState(int state) { Progress(engine()).set(keys::quality, state); }

// With applied_ cleared, the update() below hands the renderer its preset even when the level
// equals drawn_.
void QualityKeeper::awake() {
  autoOn_ = false;
  applied_ = false;
  update();
}

void QualityKeeper::update() {
  mh::QualityLevel want = stored(engine());
  if (want == mh::QualityLevel::Auto) {
    Progress p(engine());
    if (!autoOn_) {
      auto_ = mh::AutoQuality(static_cast<mh::QualityLevel>(p.get(keys::qualityAuto)));
      autoOn_ = true;
    } else if (auto_.frame(engine().time().unscaledDeltaTime() * 1000.0f)) {
      // Written only when frame() reports true, not every frame.
      p.set(keys::qualityAuto, static_cast<int>(auto_.level()));
    }
    want = auto_.level();
  } else {
    // Coming back to AUTO later starts again from the stored level.
    autoOn_ = false;
  }
  if (want != drawn_ || !applied_) apply(want);
}

void QualityKeeper::apply(mh::QualityLevel level) {
  drawn_ = level;
  applied_ = true;
  if (auto* r = engine().findSystem<mh::Renderer>()) r->quality() = mh::qualityPreset(level);
}

}  // namespace game
