// The twenty trucks of the shipped game form a ladder, measured on made-up ground: each one
// from a standstill to 30 km/h, flat out on flat ground, up the steepest slope it takes and
// through 100 m of deep mud, stock and with the tuning that pulls hardest (short gears, soft
// tyres). The tables are printed. Stock, each truck does at least as well as the one before
// it in every column and every few trucks one does clearly better, so the garage's rising
// bars tell the truth without reading the driving data.
#include <cstdio>

#include "tests/game/level/drive_support.h"

namespace {

using drivetest::DriveWorld;

// Tuning choices stored for `car` before it wakes; none is the stock truck.
struct Tune {
  float gearing = 0, tyrePressure = 0;
};

std::function<void(mh::PrefStore&)> tuned(int car, Tune t) {
  return [car, t](mh::PrefStore& s) {
    s.setFloat("mudhaul.truck" + std::to_string(car) + ".gearing", t.gearing);
    s.setFloat("mudhaul.truck" + std::to_string(car) + ".tyrePressure", t.tyrePressure);
  };
}

// Whether the truck gets 40 m up a slope of `degrees` (flat out from a standstill 20 m
// before its foot) within 30 s.
bool climbs(int car, Tune t, float degrees) {
  DriveWorld w(car, drivetest::slopeFrom20(degrees), {}, tuned(car, t));
  float top = 20 + 40 * std::cos(degrees * mh::kDeg2Rad);
  return drivetest::furthestZ(w, 30) > top;
}

// The steepest slope (whole degrees) the truck climbs: halving between 20 and 80.
int steepest(int car, Tune t) {
  int lo = 20, hi = 80;
  while (hi - lo > 1) {
    int mid = (lo + hi) / 2;
    (climbs(car, t, static_cast<float>(mid)) ? lo : hi) = mid;
  }
  return lo;
}

struct Row {
  float accel = 0;  // seconds from a standstill to 30 km/h on flat ground
  float top = 0;    // km/h, the fastest over 290 m of flat ground
  int climb = 0;    // degrees
  float mud = 0;    // seconds over 100 m of 0.4 m deep mud
};

Row measure(int car, Tune t) {
  Row r;
  r.climb = steepest(car, t);
  {
    DriveWorld w(car, drivetest::flat, {}, tuned(car, t));
    w.steps(30);
    w.truck->setScriptInput("throttle", 1);
    r.accel = 60;
    for (int s = 0; s < 60 * 60; ++s) {
      w.steps(1);
      r.top = std::max(r.top, w.truck->speed);
      if (r.accel == 60 && w.truck->speed >= 30) r.accel = static_cast<float>(s + 1) / 60.0f;
      if (w.position().z >= 290) break;
    }
  }
  {
    DriveWorld w(car, drivetest::flat, {{20, 120, "mud", 0.4f}}, tuned(car, t));
    r.mud = drivetest::timeTo(w, 120, 180) - drivetest::timeTo(w, 20, 0);
  }
  return r;
}

std::vector<Row> table(const char* what, Tune t) {
  const int n = drivetest::truckCount();
  EXPECT_EQ(n, 20);
  std::vector<Row> rows;
  std::printf("%s\ntruck  0-30 km/h  top speed  steepest climb  100 m of mud\n", what);
  for (int k = 0; k < n; ++k) {
    rows.push_back(measure(k, t));
    const Row& r = rows.back();
    std::printf("%5d  %7.2f s  %4.1f km/h  %10d deg  %10.1f s\n", k, r.accel, r.top, r.climb, r.mud);
  }
  return rows;
}

constexpr float kFrame = 1.0f / 60.0f;

// Truck k does at least as well as truck k - 1 (a frame or a rounding either way aside).
void checkSteps(const std::vector<Row>& rows, bool climb) {
  for (size_t k = 1; k < rows.size(); ++k) {
    SCOPED_TRACE("truck " + std::to_string(k));
    const Row &a = rows[k - 1], &b = rows[k];
    EXPECT_LE(b.accel, a.accel + kFrame);
    EXPECT_GE(b.top, a.top - 0.2f);
    if (climb) {
      EXPECT_GE(b.climb, a.climb);
    }
    EXPECT_LE(b.mud, a.mud + 2 * kFrame);
  }
}

TEST(TruckLadder, EachTruckDrivesAtLeastAsWellAsTheOneBefore) {
  std::vector<Row> rows = table("stock", {});
  checkSteps(rows, true);
  // Clearly better every few trucks: within any four steps up the ladder, something a player
  // feels (a tenth quicker off the line, 3 km/h, 2 degrees of slope, a tenth quicker in mud).
  for (size_t k = 0; k + 4 < rows.size(); ++k) {
    const Row &a = rows[k], &b = rows[k + 4];
    bool clearly = b.accel <= a.accel * 0.9f || b.top >= a.top + 3 || b.climb >= a.climb + 2 || b.mud <= a.mud * 0.9f;
    EXPECT_TRUE(clearly) << "truck " << k + 4 << " is hardly better than truck " << k;
  }
}

// With the tuning that pulls hardest the climb is no longer the engine's alone: driven flat
// out at the foot of a steep face, the tall cab-overs stall against it a few degrees sooner
// than the trucks either side of them. The rest of the order holds, and no truck climbs
// steeper than the last one.
TEST(TruckLadder, TheOrderHoldsWithTheTuningThatPullsHardest) {
  std::vector<Row> rows = table("short gears, soft tyres", {-1, -1});
  checkSteps(rows, false);
  for (size_t k = 0; k + 1 < rows.size(); ++k) EXPECT_LE(rows[k].climb, rows.back().climb) << "truck " << k;
}

}  // namespace
