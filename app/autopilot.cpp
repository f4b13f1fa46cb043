#include "app/autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/scenario.h"
#include "app/world_view.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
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

namespace {

// One use of the winch: where to stop on the route, and the world point to tap.
struct WinchUse {
  Vec3 stop, anchor;
  float above = 0;    // how far above the anchor point a tap still meets the same trunk
  bool high = false;  // aim as high up that trunk as the view allows, not as low
};

float flatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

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
  std::vector<WinchUse> uses;
  if (!o.winchPoints.empty()) {
    GameObject* wp = driver.resolve(o.winchPoints, &err);
    if (!wp) {
      r.error = "no winch points: " + err;
      return r;
    }
    if (o.winchButton.empty() || !driver.resolve(o.winchButton, &err)) {
      r.error = "winch points without a winch button to arm them" + (err.empty() ? "" : ": " + err);
      return r;
    }
    for (int k = 0; k < wp->transform().childCount(); ++k) {
      GameObject& use = wp->transform().child(k);
      GameObject* stop = nullptr;
      GameObject* top = nullptr;
      bool high = false;
      for (int j = 0; j < use.transform().childCount(); ++j) {
        if (use.transform().child(j).name == "Stop") stop = &use.transform().child(j);
        if (use.transform().child(j).name == "Top") top = &use.transform().child(j);
        if (use.transform().child(j).name == "High") high = true;
      }
      if (!stop) {
        r.error = "the winch point " + use.path() + " has no child \"Stop\" (where the truck stops to use it)";
        return r;
      }
      float above = top ? std::max(0.0f, top->transform().position().y - use.transform().position().y) : 0.0f;
      uses.push_back({stop->transform().position(), use.transform().position(), above, high});
    }
  }

  ScenarioRunner runner(AppOptions{});
  // Throttle, brake, steer and handbrake as last written. The handbrake holds the truck still
  // for the winch: the brake at a standstill would back it up.
  std::string held[4] = {"", "", "", "0.00"};
  const char* channel[4] = {"throttle", "brake", "steer", "handbrake"};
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
  // Lines that are written and run as they stand (a click, a tap), the waits before them first.
  auto act = [&](const std::string& text) {
    flushWait();
    r.lines += text;
    return run(text);
  };

  enum class Phase { Drive, Stopping, Reeling, Backing };
  Phase phase = Phase::Drive;
  size_t use = 0;
  long long reelStart = 0, lastProgress = 0;
  float bestDistance = 0, steepest = 0;
  long long stuckSince = -1, backUntil = 0;
  float backSteer = 0;
  Phase afterBacking = Phase::Drive;
  int lookAgain = 0;
  // A tap is aimed only where the view shows the world: clear of the HUD's buttons, which
  // stand along the screen's edges and along its foot.
  auto inView = [&](Vec3 p) {
    Vec2 sc, size = driver.engine().system<Input>().screenSize();
    if (!worldToScreen(driver.engine(), p, sc, nullptr)) return false;
    return sc.x > 0.16f * size.x && sc.x < 0.84f * size.x && sc.y > 0.25f * size.y && sc.y < 0.88f * size.y;
  };

  // A point in view that nothing hides from the camera: a tap there meets what stands there.
  auto clearSight = [&](Vec3 p) {
    if (!inView(p)) return false;
    Camera* cam = Camera::main(driver.engine());
    if (!cam) return false;
    Vec3 eye = cam->transform().position(), d = p - eye;
    float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (len < 1e-3f) return true;
    // As the winch's own aim: what lies on the ground layer, its water and mud included.
    int ground = driver.engine().layers().find("groundlayer");
    RaycastHit hit;
    if (ground < 0 ||
        !driver.engine().system<PhysicsWorld>().raycast(eye, d / len, len + 1.0f, hit, 1u << ground, true))
      return true;
    Vec3 off = hit.point - p;
    return std::sqrt(off.x * off.x + off.y * off.y + off.z * off.z) < 1.0f;
  };

  size_t next = 0;
  while (r.frames < o.maxFrames) {
    if (shown(driver, o.finish)) {
      flushWait();
      r.arrived = true;
      return r;
    }
    if (shown(driver, o.failed)) {
      flushWait();  // the lines up to the failure replay it
      r.error = "the drive failed after " + std::to_string(r.frames) + " frames, at waypoint " + std::to_string(next) +
                " of " + std::to_string(points.size());
      if (use < uses.size())
        r.error += ", before winch use " + std::to_string(use + 1) + " of " + std::to_string(uses.size());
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
    float speed = truck->speedKmh();
    float values[4] = {0, 0, 0, 0};

    if (phase == Phase::Drive && use < uses.size()) {
      // The stop is reached when the truck is near it or past it on the way to the anchor.
      const WinchUse& u = uses[use];
      Vec3 ahead = u.anchor - u.stop, left = u.stop - pos;
      if (flatDistance(pos, u.stop) < o.stopRadius || left.x * ahead.x + left.z * ahead.z < 0) phase = Phase::Stopping;
    }
    // The point to tap: the anchor point, or as little below it as brings it into view (the
    // stump's foot rather than its middle when the truck looks up at it from below).
    // From a tall trunk (a child "Top" of the winch point says how tall) the highest point in
    // view: looking up over a brow, the lower part of the trunk is behind it.
    Vec3 aimAt = use < uses.size() ? uses[use].anchor : Vec3{};
    bool sighted = false;
    // Only once stopped for the winch, where the tap's own ray follows: a ray cast brings the
    // physics world up to date, and at any other moment of the drive that would be a step the
    // replay does not take.
    if (use < uses.size() && phase == Phase::Stopping && std::fabs(speed) < 0.5f) {
      const WinchUse& u = uses[use];
      // A point the camera sees past the brow (a tap on a point hidden behind it anchors on
      // the brow): on a tall trunk the lowest one in view, since a cable pulling from high up
      // a trunk lifts the nose and can turn the truck over backwards on a face; the highest
      // where the winch point asks for it (a sheer cliff, where a low pull drives the nose
      // into the rock); else as little below the anchor point as brings it into view.
      if (u.high)
        for (float up = u.above; up > 0 && !sighted; up -= 0.25f) {
          aimAt = u.anchor + Vec3{0, up, 0};
          sighted = clearSight(aimAt);
        }
      for (float up = 0; up <= u.above + 0.01f && u.above > 0 && !u.high && !sighted; up += 0.25f) {
        aimAt = u.anchor + Vec3{0, up, 0};
        sighted = clearSight(aimAt);
      }
      for (float up = 0; up > -1.51f && !sighted; up -= 0.25f) {
        aimAt = u.anchor + Vec3{0, up, 0};
        sighted = clearSight(aimAt);
      }
    }
    if (phase == Phase::Stopping && std::fabs(speed) < 0.5f && !sighted) {
      // Nose down in a hollow the camera looks under the stump: back up and look again.
      if (++lookAgain > 8) {
        r.error = "winch use " + std::to_string(use + 1) + ": the anchor point is not in view from its stop";
        return r;
      }
      phase = Phase::Backing;
      backUntil = r.frames + 30;
      backSteer = 0;
      afterBacking = Phase::Stopping;
    }
    if (phase == Phase::Stopping && std::fabs(speed) < 0.5f) {
      lookAgain = 0;
      std::string tap = "tap world " + number(aimAt.x) + " " + number(aimAt.y) + " " + number(aimAt.z) + "\n";
      if (!act("click " + o.winchButton + "\n") || !act(tap)) return r;
      r.frames += 2;  // the tap's two frames
      GameObject* placed = driver.engine().findWithTag(o.anchorTag);
      if (placed) {
        Vec3 off = placed->transform().position() - aimAt;
        if (std::sqrt(off.x * off.x + off.y * off.y + off.z * off.z) > 1.5f) {
          r.error = "winch use " + std::to_string(use + 1) + ": the tap at " + tap.substr(10, tap.size() - 11) +
                    " anchored on something in front of it, at " + number(placed->transform().position().x) + " " +
                    number(placed->transform().position().y) + " " + number(placed->transform().position().z);
          return r;
        }
      }
      if (!placed) {
        r.error = "winch use " + std::to_string(use + 1) + ": the tap at " + tap.substr(10, tap.size() - 11) +
                  " placed no anchor (is the point in view, on ground the winch takes?)";
        return r;
      }
      phase = Phase::Reeling;
      reelStart = lastProgress = r.frames;
      bestDistance = 1e9f;
      steepest = fwd.y;
    }
    if (phase == Phase::Reeling) {
      GameObject* anchor = driver.engine().findWithTag(o.anchorTag);
      Vec3 anchorPos = anchor ? anchor->transform().position() : pos;
      Vec3 to = anchorPos - pos;
      float d = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
      if (d < bestDistance - 0.25f) {
        bestDistance = d;
        lastProgress = r.frames;
      }
      // Over the top: pulled nose up a face and level again past its brow, where the truck can
      // drive on before it reaches the stump it hangs on. Else at the anchor, or pulled as far
      // as the cable takes it.
      steepest = std::max(steepest, fwd.y);
      // (Level on the top, not just turned across the face: up near the anchor's height.)
      // A tap high up a dead tree puts the anchor metres above the top: halfway from the stop
      // up to the winch point is on the top, wherever the tap went.
      const WinchUse& u = uses[use];
      float onTop = std::min(anchorPos.y - 1.5f, u.stop.y + 0.5f * (u.anchor.y - u.stop.y));
      bool over = steepest > 0.25f && fwd.y < 0.12f && pos.y > onTop;
      bool stalled = r.frames - lastProgress >= 90 && std::fabs(speed) < 1.0f;
      if (!anchor || over || d < o.arrivedRadius || stalled) {
        if (!act("click " + o.winchButton + "\n")) return r;
        ++use;
        phase = Phase::Drive;
      } else if (r.frames - reelStart > static_cast<long long>(o.winchTimeout * 60)) {
        r.error = "winch use " + std::to_string(use) + ": still " + number(d) + " m from the anchor after " +
                  std::to_string(static_cast<int>(o.winchTimeout)) + " s";
        return r;
      } else {
        float aim = wrapAngle(heading(to) - heading(fwd));
        values[0] = 1.0f;
        values[1] = 0.0f;
        // Gently: the cable turns the nose to the anchor itself, and a truck steered hard
        // across a face it is pulled up rolls over.
        values[2] = std::round(std::clamp(aim * 2.0f, -0.3f, 0.3f) * 20.0f) / 20.0f;
      }
    }
    if (phase == Phase::Backing && r.frames >= backUntil) phase = afterBacking;
    if (phase == Phase::Backing) {
      values[1] = 0.6f;  // the brake at a standstill backs the truck up
      values[2] = backSteer;
    } else if (phase == Phase::Stopping) {
      bool slow = speed < 3.0f;  // rolling back too: the handbrake holds either way
      values[0] = 0.0f;
      values[1] = slow ? 0.0f : 1.0f;
      values[2] = std::stof(held[2].empty() ? "0" : held[2]);
      values[3] = slow ? 1.0f : 0.0f;
    } else if (phase == Phase::Drive) {
      Vec3 to = points[next] - pos;
      // Coming up to a winch stop, the truck lines up on the anchor, so it stops facing it
      // and the camera behind it sees the point to tap.
      if (use < uses.size() && flatDistance(pos, uses[use].stop) < 12.0f) to = uses[use].anchor - pos;
      float err = wrapAngle(heading(to) - heading(fwd));
      // Further on, the bend after this waypoint slows the truck before it gets there.
      float bend = 0;
      if (next + 1 < points.size()) {
        Vec3 after = points[next + 1] - points[next];
        bend = std::fabs(wrapAngle(heading(after) - heading(to)));
      }
      float target = o.cruiseKmh;
      if (std::fabs(err) > 0.35f || (bend > 0.5f && std::hypot(to.x, to.z) < 20.0f)) target = o.slowKmh;
      if (fwd.y < -0.10f) target = std::min(target, o.slowKmh);  // nose down: a descent
      values[0] = speed < target ? (speed < target - 6 ? 1.0f : 0.5f) : 0.0f;
      values[1] = speed > target + 4 ? (speed > target + 12 ? 1.0f : 0.5f) : 0.0f;
      float steer = std::clamp(err * 2.0f, -1.0f, 1.0f);
      values[2] = std::round(steer * 20.0f) / 20.0f;
      // Held up (nose against a stump it was winched to, a rock): back off a little, the
      // wheels turned the other way, and try again.
      bool held = values[0] > 0 && std::fabs(speed) < 1.0f;
      if (!held) {
        stuckSince = -1;
      } else if (stuckSince < 0) {
        stuckSince = r.frames;
      } else if (r.frames - stuckSince >= 90) {
        phase = Phase::Backing;
        afterBacking = Phase::Drive;
        backUntil = r.frames + 60;
        backSteer = values[2] >= 0 ? -1.0f : 1.0f;
        stuckSince = -1;
        values[0] = 0;
        values[1] = 0.6f;
        values[2] = backSteer;
      }
    }
    std::string changes;
    for (int c = 0; c < 4; ++c) {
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
