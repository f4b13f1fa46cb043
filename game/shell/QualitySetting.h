// The quality levels (mh::QualityLevel): the settings screen's QUALITY button, which steps
// LOW, MEDIUM, HIGH, AUTO and round again, and the keeper in every scene that gives the
// renderer the stored level's knobs and, on AUTO, lets mh::AutoQuality choose from the frame
// times. AUTO starts each scene at the level it last settled on ("mudhaul.qualityAuto").
#pragma once

#include "engine/core/engine.h"
#include "engine/render/quality_levels.h"
#include "engine/ui/ui.h"
#include "game/shell/SettingSwitch.h"

namespace game {

class QualitySetting : public SettingSwitch {
 public:
  static void describe(mh::TypeBuilder<QualitySetting>& t);
  void next() { step(); }

 protected:
  std::string name() const override { return "QUALITY"; }
  int states() const override { return 4; }
  std::string stateName(int state) const override;
  int state() override;
  void setState(int state) override;
};

class QualityKeeper : public mh::Component {
 public:
  static void describe(mh::TypeBuilder<QualityKeeper>&) {}
  void awake() override;
  void update() override;
  // What is drawn now (LOW, MEDIUM or HIGH; AUTO's current choice on AUTO).
  mh::QualityLevel drawn() const { return drawn_; }

 private:
  mh::QualityLevel drawn_ = mh::QualityLevel::High;
  mh::AutoQuality auto_;
  bool autoOn_ = false;
  bool applied_ = false;
  void apply(mh::QualityLevel level);
};

}  // namespace game
