// The scalar and vector helpers components lean on for ramps and easing (lerp, moveTowards,
// clamps), and the rotation conversions the scene files and the camera use.
#include "engine/math/math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace mh {
namespace {

// Two rotations that carry forward and up to the same places are the same rotation (angle()
// goes through acos, which is coarse near zero in floats).
float rotationGap(Quat a, Quat b) {
  return std::max((a * Vec3::forward() - b * Vec3::forward()).length(), (a * Vec3::up() - b * Vec3::up()).length());
}

TEST(Lerp, TheFactorIsClampedSoTheResultStaysBetweenTheEnds) {
  struct Case {
    float a, b, t, expected;
  } cases[] = {
      {0, 10, 0, 0},      {0, 10, 1, 10},       {0, 10, 0.25f, 2.5f}, {0, 10, -1, 0},   {0, 10, 2, 10},
      {0, 10, 1e30f, 10}, {10, 0, 0.25f, 7.5f}, {10, 0, 3, 0},        {-4, 4, 0.5f, 0}, {5, 5, 0.7f, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b << " at " << c.t);
    EXPECT_FLOAT_EQ(lerp(c.a, c.b, c.t), c.expected);
  }
  // The vector form clamps the same way, on every axis.
  EXPECT_EQ(lerp(Vec3{0, 0, 0}, Vec3{2, -4, 6}, 5), (Vec3{2, -4, 6}));
  EXPECT_EQ(lerp(Vec3{0, 0, 0}, Vec3{2, -4, 6}, -5), (Vec3{0, 0, 0}));
  EXPECT_EQ(lerp(Vec3{0, 0, 0}, Vec3{2, -4, 6}, 0.5f), (Vec3{1, -2, 3}));
}

TEST(MoveTowards, StepsByAtMostTheLimitAndLandsExactlyOnTheTarget) {
  struct Case {
    float from, to, step, expected;
  } cases[] = {
      {0, 10, 3, 3}, {0, -10, 3, -3}, {9, 10, 3, 10},    {11, 10, 3, 10}, {10, 10, 3, 10},
      {0, 10, 0, 0}, {0, 10, 10, 10}, {0, 10, 1000, 10}, {-1, 1, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " by " << c.step);
    EXPECT_FLOAT_EQ(moveTowards(c.from, c.to, c.step), c.expected);
  }
}

TEST(MoveTowards, ARampNeverPassesItsTargetAndArrivesExactly) {
  // The menu grid scrolls by 90 a frame toward a page 850 away: it must stop on the page.
  for (float target : {850.0f, -850.0f, 0.3f, -1700.0f}) {
    SCOPED_TRACE(target);
    float x = 0;
    int frames = 0;
    while (x != target && frames < 1000) {
      float next = moveTowards(x, target, 90);
      EXPECT_LE(std::fabs(target - next), std::fabs(target - x));
      EXPECT_GE((target - next) * (target - x), 0.0f) << "passed the target";
      x = next;
      ++frames;
    }
    EXPECT_EQ(x, target);
    EXPECT_EQ(frames, static_cast<int>(std::ceil(std::fabs(target) / 90)));
  }
  // The same for points: along the straight line, the last step cut short.
  Vec3 p{0, 0, 0};
  const Vec3 goal{3, 4, 0};  // 5 away
  p = moveTowards(p, goal, 2);
  EXPECT_NEAR(p.x, 1.2f, 1e-5f);
  EXPECT_NEAR(p.y, 1.6f, 1e-5f);
  p = moveTowards(p, goal, 2);
  p = moveTowards(p, goal, 2);
  EXPECT_EQ(p, goal);
  EXPECT_EQ(moveTowards(goal, goal, 0), goal);
}

TEST(Clamp, KeepsValuesInsideAndEndsAsTheyAre) {
  EXPECT_EQ(clamp(-1, 0, 1), 0);
  EXPECT_EQ(clamp(2, 0, 1), 1);
  EXPECT_EQ(clamp(0.5f, 0, 1), 0.5f);
  EXPECT_EQ(clamp01(-0.1f), 0);
  EXPECT_EQ(clamp01(1.1f), 1);
  EXPECT_EQ(clampInt(-5, 0, 3), 0);
  EXPECT_EQ(clampInt(7, 0, 3), 3);
  EXPECT_EQ(clampInt(2, 0, 3), 2);
  EXPECT_FALSE(isFinite(std::nanf("")));
  EXPECT_FALSE(isFinite(INFINITY));
  EXPECT_TRUE(isFinite(1e30f));
}

TEST(Vectors, NormalizingNothingGivesNothing) {
  EXPECT_EQ(Vec3{}.normalized(), Vec3::zero());
  EXPECT_NEAR((Vec3{0, 3, 4}.normalized() - Vec3{0, 0.6f, 0.8f}).length(), 0.0f, 1e-6f);
  EXPECT_EQ(cross(Vec3::right(), Vec3::up()), Vec3::forward());
  EXPECT_FLOAT_EQ(distance({1, 2, 3}, {4, 6, 3}), 5);
}

TEST(Rotations, EulerAnglesSurviveTheRoundTripInZThenXThenYOrder) {
  const Vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 90, 0}, {0, 0, 45}, {10, 20, 30}, {350, 270, 5}, {45, 180, 300}};
  for (const Vec3& e : cases) {
    SCOPED_TRACE(toString(e));
    Quat q = Quat::fromEuler(e);
    // Compared as rotations: another triple can name the same one.
    EXPECT_LT(rotationGap(Quat::fromEuler(q.euler()), q), 1e-4f);
    Vec3 back = q.euler();
    for (float a : {back.x, back.y, back.z}) {
      EXPECT_GE(a, 0.0f);
      EXPECT_LT(a, 360.0f);
    }
  }
  // Yaw 90 turns forward (+Z) to right (+X).
  Vec3 f = Quat::fromEuler({0, 90, 0}) * Vec3::forward();
  EXPECT_NEAR((f - Vec3::right()).length(), 0.0f, 1e-5f);
}

TEST(Rotations, LookRotationFacesTheDirectionAndKeepsUpWherePossible) {
  const Vec3 dirs[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {0, -1, 0}};
  for (const Vec3& d : dirs) {
    SCOPED_TRACE(toString(d));
    Quat q = Quat::lookRotation(d);
    EXPECT_NEAR((q * Vec3::forward() - d.normalized()).length(), 0.0f, 1e-4f);
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
  }
  // A level direction keeps the rotation's up straight up.
  EXPECT_NEAR((Quat::lookRotation({1, 0, 0}) * Vec3::up() - Vec3::up()).length(), 0.0f, 1e-5f);
  EXPECT_EQ(Quat::lookRotation({0, 0, 0}), Quat::identity());
}

TEST(Rotations, SlerpClampsItsFactorAndTakesTheShortWay) {
  Quat a = Quat::identity();
  Quat b = Quat::angleAxis(90, Vec3::up());
  EXPECT_LT(rotationGap(slerp(a, b, -1), a), 1e-5f);
  EXPECT_LT(rotationGap(slerp(a, b, 2), b), 1e-5f);
  EXPECT_NEAR(angle(slerp(a, b, 0.5f), a), 45.0f, 0.01f);
  // -b is the same rotation as b: halfway is still 45 degrees, not the long way round.
  Quat negB{-b.x, -b.y, -b.z, -b.w};
  EXPECT_NEAR(angle(slerp(a, negB, 0.5f), a), 45.0f, 0.01f);
}

TEST(Matrices, AnInverseUndoesATransform) {
  Mat4 m = Mat4::trs({1, -2, 3}, Quat::fromEuler({10, 20, 30}), {2, 2, 0.5f});
  Vec3 p{0.5f, 4, -7};
  Vec3 back = m.inverse().transformPoint(m.transformPoint(p));
  EXPECT_NEAR((back - p).length(), 0.0f, 1e-4f);
  Mat4 id = m * m.inverse();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(id.at(r, c), r == c ? 1.0f : 0.0f, 1e-5f) << r << "," << c;
}

}  // namespace
}  // namespace mh
