// What the benchmarks of play share: the process's peak memory, a benchmark skipped with the
// reason its set-up failed, a scene loaded with its truck, and a loaded scene's truck driving tight circles, which keep
// it on its level's ground for as long as a benchmark runs.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "app/headless_driver.h"
#include "engine/vehicle/vehicle_controller.h"

namespace bench {

inline double peakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// `ok` as it is; when false, the benchmark is marked skipped with `error`.
inline bool orSkip(benchmark::State& state, bool ok, const std::string& error) {
  if (!ok) state.SkipWithError(error.c_str());
  return ok;
}

// The scene loaded and its truck; nullptr, with the benchmark marked skipped and why, when the
// scene does not load or has no truck.
inline mh::VehicleController* loadedTruck(benchmark::State& state, mh::HeadlessDriver& driver,
                                          const std::string& scene) {
  std::string err;
  if (!orSkip(state, driver.load(scene, &err), err)) return nullptr;
  auto* truck = driver.engine().findObjectOfType<mh::VehicleController>();
  orSkip(state, truck != nullptr, "no truck");
  return truck;
}

// The scene's truck on throttle 0.6 and full steer, half a second on; false (with the reason)
// when the scene has no truck.
inline bool driveInCircles(mh::HeadlessDriver& driver, std::string* error) {
  auto* truck = driver.engine().findObjectOfType<mh::VehicleController>();
  if (!truck) {
    *error = "no truck";
    return false;
  }
  truck->setScriptInput("throttle", 0.6f);
  truck->setScriptInput("steer", 1);
  driver.frames(30);
  return true;
}

}  // namespace bench
