// The garage's four statistic bars (acceleration, damage, fuel, speed) of the current truck.
// First launch writes every truck's defaults; the bars start empty at each garage start and
// ease toward the stored values, so a truck switch or an upgrade shows as movement.
// Sits on the menu object beside Manager_Main, whose upgrade handler raises the values.
#pragma once

#include <string>
#include <vector>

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
  // Each truck's first values from its driving data, by car index. A truck past the end of a
  // list starts from 0.1 + 0.05 x its index, as when no list is given.
  std::vector<float> defaultAcceleration, defaultDamage, defaultFuel, defaultSpeed;

  static constexpr float kStep = 0.05f;

  static void describe(mh::TypeBuilder<StatiticsScript>& t);
  std::string validate() const override;
  void start() override;
  void update() override;

  void Defaultvalues();
  void UpgradeCarvalues(int i);

 private:
  mh::Image* bar(int k) const;
};

}  // namespace game
