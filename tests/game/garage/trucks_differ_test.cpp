// The twenty trucks of the shipped game drive differently, from their data: each one up the
// same slopes, through the same mud and flat out on the same flat ground. The table is printed;
// the checks hold the shape of the line-up (every dearer truck beats the first somewhere, the
// dear end beats the cheap end), not its exact figures.
#include <cstdio>

#include "tests/game/level/drive_support.h"

namespace {

using drivetest::DriveWorld;

// Whether the truck gets 40 m up a slope of `degrees` (flat-out from a standing start 20 m
// before its foot) within 30 s.
bool climbs(int car, float degrees) {
  DriveWorld w(car, drivetest::slopeFrom20(degrees), {});
  float top = 20 + 40 * std::cos(degrees * mh::kDeg2Rad);
  return drivetest::furthestZ(w, 30) > top;
}

// The steepest slope (whole degrees) the truck climbs: halving between 20 and 64.
int steepest(int car) {
  int lo = 20, hi = 64;  // climbs lo, not hi (checked below)
  while (hi - lo > 1) {
    int mid = (lo + hi) / 2;
    (climbs(car, static_cast<float>(mid)) ? lo : hi) = mid;
  }
  return lo;
}

struct Row {
  int climb = 0;
  float mud = 0;  // seconds over 100 m of 0.4 m deep mud
  float top = 0;  // km/h, the fastest over 290 m of flat ground
};

// Full throttle from the start: seconds from z0 to z1 (`limit` if it never gets there), and
// the fastest it went meanwhile (km/h).
struct Run {
  float seconds = 0, fastest = 0;
};
Run drive(DriveWorld& w, float z0, float z1, float limit) {
  w.steps(30);
  w.truck->setScriptInput("throttle", 1);
  Run r;
  float entered = -1;
  for (int s = 0; s < static_cast<int>(limit * 60); ++s) {
    w.steps(1);
    float z = w.position().z;
    r.fastest = std::max(r.fastest, w.truck->speed);
    if (entered < 0 && z >= z0) entered = static_cast<float>(s) / 60.0f;
    if (z >= z1) {
      r.seconds = static_cast<float>(s) / 60.0f - entered;
      return r;
    }
  }
  r.seconds = limit;
  return r;
}

Row measure(int car) {
  Row r;
  r.climb = steepest(car);
  {
    DriveWorld w(car, drivetest::flat, {{20, 120, "mud", 0.4f}});
    r.mud = drive(w, 20, 120, 180).seconds;
  }
  {
    DriveWorld w(car, drivetest::flat, {});
    r.top = drive(w, 0, 290, 60).fastest;  // to near the ground's far end
  }
  return r;
}

TEST(TrucksDiffer, TheDearerTrucksClimbSteeperPullThroughMudOrRunFaster) {
  const int n = drivetest::truckCount();
  ASSERT_EQ(n, 20);
  ASSERT_TRUE(climbs(0, 20));
  std::vector<Row> rows;
  std::printf("truck  steepest climb  100 m of mud 0.4 m deep  top speed\n");
  for (int k = 0; k < n; ++k) {
    rows.push_back(measure(k));
    std::printf("%5d  %11d deg  %21.1f s  %6.1f km/h\n", k, rows[k].climb, rows[k].mud, rows[k].top);
  }
  const Row& first = rows[0];
  EXPECT_GE(first.climb, 33);
  EXPECT_LE(first.climb, 38);
  for (int k = 1; k < n; ++k) {
    const Row& r = rows[k];
    bool better = r.climb >= first.climb + 2 || r.mud <= first.mud * 0.9f || r.top >= first.top + 3;
    EXPECT_TRUE(better) << "truck " << k << " is no better than the first anywhere";
  }
  auto mean = [&](int from, int to, auto field) {
    float s = 0;
    for (int k = from; k < to; ++k) s += field(rows[k]);
    return s / static_cast<float>(to - from);
  };
  auto climb = [](const Row& r) { return static_cast<float>(r.climb); };
  auto mud = [](const Row& r) { return r.mud; };
  auto top = [](const Row& r) { return r.top; };
  EXPECT_GT(mean(15, 20, climb), mean(0, 5, climb) + 6);
  EXPECT_LT(mean(15, 20, mud), mean(0, 5, mud) * 0.8f);
  EXPECT_GT(mean(15, 20, top), mean(0, 5, top) + 4);
}

}  // namespace
