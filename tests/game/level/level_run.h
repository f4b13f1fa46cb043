// A level of the Game scene in a headless driver, for the best-run and ghost tests: the level
// and, when given, a stored best run are written to the store before the scene loads.
#pragma once

#include <cmath>
#include <functional>
#include <string>

#include "app/headless_driver.h"
#include "app/scenario.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/game_options.h"
#include "game/level/BestRun.h"
#include "game/level/InputManager_.h"
#include "game/level/Rewind.h"
#include "game/shell/keys.h"

namespace game::test {

struct LevelRun {
  mh::HeadlessDriver d{game::hooks()};
  game::Rewind* rewind = nullptr;
  game::BestRun* best = nullptr;
  mh::VehicleController* truck = nullptr;

  LevelRun(int level, const std::string& storedSteps = "", const std::string& storedTape = "",
           const std::function<void(mh::HeadlessDriver&)>& before = {}) {
    d.prefs().setInt(game::keys::CurLev.text, level);
    d.prefs().setInt(game::keys::HighLev.text, level);
    if (!storedSteps.empty()) {
      d.prefs().setInt(game::keys::bestSteps(level).text, std::stoi(storedSteps));
      d.prefs().setString(game::keys::bestRun(level).text, storedTape);
    }
    if (before) before(d);
    std::string error;
    EXPECT_TRUE(d.load("Game", &error)) << error;
    rewind = d.engine().findObjectOfType<game::Rewind>();
    best = d.engine().findObjectOfType<game::BestRun>();
    truck = d.engine().findObjectOfType<mh::VehicleController>();
  }
  bool finished() const {
    auto* im = game::InputManager_::im;
    return im && im->_Levelcmpt && im->_Levelcmpt->activeInHierarchy();
  }
  // Drives with inputs from the level's step count until the finish or `limit` steps.
  template <class Inputs>
  void driveUntilFinish(Inputs inputs, int limit, int rewindAt = -1) {
    while (!finished() && rewind->levelSteps < limit) {
      if (rewind->levelSteps == rewindAt) {
        rewind->rewindNow();
        rewindAt = -1;
      }
      mh::VehicleInputs in = inputs(rewind->levelSteps);
      truck->setScriptInput("throttle", in.throttle);
      truck->setScriptInput("brake", in.brake);
      truck->setScriptInput("steer", in.steer);
      d.frames(1);
    }
  }
};

// Inputs held for a third of a second at a time, as buttons and pedals are.
inline mh::VehicleInputs weave(int step) {
  float s = static_cast<float>(step / 20 * 20);
  return {step < 40 ? 0.0f : 0.9f + 0.1f * std::sin(s * 0.1f), step < 40 ? 0.5f : 0.0f, 0.06f * std::sin(s * 0.03f), 0};
}

// The best run a level's shipped solution stores: its step count and tape.
struct StoredRun {
  int steps = 0;
  std::string tape;
};
inline StoredRun solutionRun(int level) {
  mh::HeadlessDriver d{game::hooks()};
  mh::ScenarioRunner runner(game::hooks());
  char name[64];
  std::snprintf(name, sizeof name, "/scenarios/solutions/level_%02d.scn", level);
  auto r = runner.runFileOn(d, std::string(MH_TEST_DATA_DIR) + name);
  EXPECT_TRUE(r.ok) << r.message();
  d.frames(2);
  return {d.prefs().getInt(game::keys::bestSteps(level).text, 0),
          d.prefs().getString(game::keys::bestRun(level).text, "")};
}

}  // namespace game::test
