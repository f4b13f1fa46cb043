// The garage's four statistic bars (acceleration, damage, fuel, speed) of the current truck.
// First launch writes every truck's defaults, 0.1 + 0.05 x its car index in each statistic,
// so the bars rise along the garage's list (and the trucks' driving data is made to rise
// with them); the bars start empty at each garage start and ease toward the stored values,
// so a truck switch or an upgrade shows as movement. The values are only shown: nothing that
// drives a truck reads them.
// Sits on the menu object beside Manager_Main, whose upgrade handler raises the values.
#pragma once

#include "engine/core/engine.h"
#include "engine/ui/ui.h"

namespace game {

class StatiticsScript : public mh::Component {
 public:
  mh::Handle<mh::Image> acceleration;
  mh::Handle<mh::Image> damage;
  mh::Handle<mh::Image> fuel;
  mh::Handle<mh::Image> speed;
  int Carlength = 0;

  static constexpr float kStep = 0.05f;

  static void describe(mh::TypeBuilder<StatiticsScript>& t);
  void start() override;
  void update() override;

  void Defaultvalues();
  void UpgradeCarvalues(int i);

 private:
  mh::Image* bar(int k) const;
};

}  // namespace game
