#include "app/autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/scenario.h"
#include "engine/vehicle/vehicle_controller.h"

namespace mh {

namespace {

constexpr float kPi = 3.14159265f;

// Heading round the vertical axis, 0 along +z, growing towards +x (steering right).
float heading(Vec3 d) { return std::atan2(d.x, d.z); }

float wrapAngle(float a) {
  while (a > kPi) a -= 2 * kPi;
  while (a < -kPi) a += 2 * kPi;
  return a;
}

// Values are written with two decimals, and what is run is the written text, so the file
// replays exactly what the recording drove.
std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  std::string s = buf;
  if (s == "-0.00") s = "0.00";
  return s;
}

bool shown(HeadlessDriver& d, const std::string& ref) {
  if (ref.empty()) return false;
  GameObject* o = d.resolve(ref);
  return o && o->activeInHierarchy();
}

}  // namespace

AutopilotResult runAutopilot(HeadlessDriver& driver, const AutopilotOptions& o) {
  AutopilotResult r;
  std::string err;
  GameObject* route = driver.resolve(o.route, &err);
  if (!route) {
    r.error = "no route: " + err;
    return r;
  }
  std::vector<Vec3> points;
  for (int k = 0; k < route->transform().childCount(); ++k)
    points.push_back(route->transform().child(k).transform().position());
  if (points.empty()) {
    r.error = "the route " + route->path() + " has no waypoints";
    return r;
  }

  ScenarioRunner runner(AppOptions{});
  std::string held[3] = {"", "", ""};  // throttle, brake, steer as last written
  const char* channel[3] = {"throttle", "brake", "steer"};
  long long pendingWait = 0;
  auto flushWait = [&] {
    if (pendingWait > 0) r.lines += "wait " + std::to_string(pendingWait) + " frames\n";
    pendingWait = 0;
  };
  auto run = [&](const std::string& text) {
    ScenarioResult res = runner.runOn(driver, text);
    if (!res.ok) r.error = res.message();
    return res.ok;
  };

  size_t next = 0;
  while (r.frames < o.maxFrames) {
    if (shown(driver, o.finish)) {
      flushWait();
      r.arrived = true;
      return r;
    }
    if (shown(driver, o.failed)) {
      r.error = "the drive failed after " + std::to_string(r.frames) + " frames, at waypoint " + std::to_string(next) +
                " of " + std::to_string(points.size());
      return r;
    }
    auto* truck = driver.engine().findObjectOfType<VehicleController>();
    if (!truck) {
      r.error = "no active truck (VehicleController)";
      return r;
    }
    Transform& t = truck->gameObject().transform();
    Vec3 pos = t.position(), fwd = t.forward();
    // A waypoint is reached when the truck is near it or has gone past it along the route.
    while (next + 1 < points.size()) {
      Vec3 to = points[next] - pos, along = points[next + 1] - points[next];
      float dist = std::hypot(to.x, to.z);
      if (dist > 6.0f && to.x * along.x + to.z * along.z > 0) break;
      ++next;
    }
    Vec3 to = points[next] - pos;
    float err = wrapAngle(heading(to) - heading(fwd));
    // Further on, the bend after this waypoint slows the truck before it gets there.
    float bend = 0;
    if (next + 1 < points.size()) {
      Vec3 after = points[next + 1] - points[next];
      bend = std::fabs(wrapAngle(heading(after) - heading(to)));
    }
    float speed = truck->speedKmh();
    float target = o.cruiseKmh;
    if (std::fabs(err) > 0.35f || (bend > 0.5f && std::hypot(to.x, to.z) < 20.0f)) target = o.slowKmh;
    if (fwd.y < -0.10f) target = std::min(target, o.slowKmh);  // nose down: a descent
    float throttle = speed < target ? (speed < target - 6 ? 1.0f : 0.5f) : 0.0f;
    float brake = speed > target + 4 ? (speed > target + 12 ? 1.0f : 0.5f) : 0.0f;
    float steer = std::clamp(err * 2.0f, -1.0f, 1.0f);
    steer = std::round(steer * 20.0f) / 20.0f;
    float values[3] = {throttle, brake, steer};
    std::string changes;
    for (int c = 0; c < 3; ++c) {
      std::string v = number(values[c]);
      if (v != held[c]) {
        changes += std::string("drive ") + channel[c] + " " + v + "\n";
        held[c] = v;
      }
    }
    if (!changes.empty()) {
      flushWait();
      r.lines += changes;
      if (!run(changes)) return r;
    }
    if (!run("wait " + std::to_string(o.decisionFrames) + " frames")) return r;
    pendingWait += o.decisionFrames;
    r.frames += o.decisionFrames;
  }
  flushWait();
  r.error = "not arrived after " + std::to_string(r.frames) + " frames, at waypoint " + std::to_string(next) + " of " +
            std::to_string(points.size());
  return r;
}

}  // namespace mh
