// Mud, snow and ice on the ground, driven with the first truck of the shipped game: the zone
// gives its surface to the wheels inside it, deeper mud holds a truck back more and lets it
// sink, and ice will not carry a truck up a slope it climbs on plain ground.
#include <cstdio>

#include "engine/scene/scene_loader.h"
#include "tests/common/test_world.h"
#include "tests/game/level/drive_support.h"

namespace {

using drivetest::DriveWorld;
using drivetest::Zone;

TEST(SurfaceZone, DeeperMudIsSlowerAndSinksTheTruckDeeper) {
  // 100 m of mud from z = 20 on flat ground; the time from the start to the far edge.
  const float depths[] = {0.0f, 0.15f, 0.3f, 0.5f};
  float times[4], sinks[4];
  for (int k = 0; k < 4; ++k) {
    std::vector<Zone> zones;
    if (depths[k] > 0) zones.push_back({20, 120, "mud", depths[k]});
    DriveWorld w(0, drivetest::flat, zones);
    times[k] = drivetest::timeTo(w, 70, 120);  // half way through the mud ...
    sinks[k] = 0;
    for (int i = 0; i < 4; ++i) sinks[k] = std::max(sinks[k], w.truck->wheelSink(i));
    float rest = drivetest::timeTo(w, 120, 120);  // ... and out of it
    times[k] += rest;
    std::printf("mud %.2f m deep: %.1f s over 100 m, wheels %.2f m down half way\n", depths[k], times[k], sinks[k]);
  }
  EXPECT_EQ(sinks[0], 0.0f);
  for (int k = 1; k < 4; ++k) {
    EXPECT_GT(times[k], times[k - 1] * 1.1f) << "mud " << depths[k] << " m deep is not slower than " << depths[k - 1];
    EXPECT_GT(sinks[k], sinks[k - 1]) << depths[k];
  }
  EXPECT_LT(times[3], 119.0f) << "the deepest mud here still lets the first truck through";
}

TEST(SurfaceZone, TheWheelsClimbOutOfTheMudOnceThroughIt) {
  DriveWorld w(0, drivetest::flat, {{20, 50, "mud", 0.5f}});
  drivetest::timeTo(w, 40, 60);
  float inMud = w.position().y;
  EXPECT_GT(w.truck->wheelSink(0), 0.1f);
  drivetest::timeTo(w, 90, 60);
  EXPECT_EQ(w.truck->wheelSink(0), 0.0f);
  EXPECT_GT(w.position().y, inMud + 0.1f);  // the whole truck rides up again
}

TEST(SurfaceZone, IceWillNotCarryATruckUpASlopeItClimbsOnPlainGround) {
  const float deg = 20;
  float plain = 0, icy = 0;
  {
    DriveWorld w(0, drivetest::slopeFrom20(deg), {});
    plain = drivetest::furthestZ(w, 20);
  }
  {
    DriveWorld w(0, drivetest::slopeFrom20(deg), {{15, 300, "ice", 0}});
    icy = drivetest::furthestZ(w, 20);
  }
  std::printf("%.0f degrees for 20 s: plain ground to z = %.0f, ice to z = %.0f\n", deg, plain, icy);
  EXPECT_GT(plain, 100);  // up 80 m of the slope
  EXPECT_LT(icy, 50);     // what the run-up carries it, and no further
}

TEST(SurfaceZone, OnlyTheWheelsInsideTheZoneDriveOnIt) {
  // The zone's near edge under the middle of the standing truck: the front wheels in the mud.
  DriveWorld w(0, drivetest::flat, {{0, 30, "mud", 0.3f}});
  w.steps(30);
  mh::WheelSurface mud = game::SurfaceZone::surfaceOf("mud", 0.3f);
  int inMud = 0;
  for (int i = 0; i < 4; ++i) {
    mh::Vec3 p, n;
    ASSERT_TRUE(w.truck->wheelContact(i, p, n));
    EXPECT_EQ(w.truck->wheelSurface(i) == mud, p.z > 0) << "wheel " << i << " at z = " << p.z;
    inMud += p.z > 0;
  }
  EXPECT_EQ(inMud, 2);
}

TEST(SurfaceZone, ABadZoneDoesNotLoad) {
  struct Case {
    const char* what;
    const char* zone;  // the zone object's components
    const char* says;
  } cases[] = {
      {"an unknown kind", R"([{"type": "BoxCollider", "fields": {"isTrigger": true}},
                              {"type": "SurfaceZone", "fields": {"kind": "sand"}}])",
       "kind must be"},
      {"a negative depth", R"([{"type": "BoxCollider", "fields": {"isTrigger": true}},
                               {"type": "SurfaceZone", "fields": {"depth": -0.2}}])",
       "depth must be"},
      {"no trigger box", R"([{"type": "BoxCollider"}, {"type": "SurfaceZone"}])", "trigger BoxCollider"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mh::test::GameWorld w;
    std::string scene = std::string(R"({"scene": "Game", "objects": [{"name": "Mud", "components": )") + c.zone + "}]}";
    std::string error;
    EXPECT_FALSE(mh::loadSceneText(w.engine, "Game", scene, &error));
    EXPECT_NE(error.find("/Mud"), std::string::npos) << error;
    EXPECT_NE(error.find("SurfaceZone"), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

}  // namespace
