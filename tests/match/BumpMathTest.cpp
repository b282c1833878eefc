// The bump formula: elastic along the centre line, capped approach, rear hits, jet.
#include <gtest/gtest.h>

#include <cmath>

#include "match/BumpMath.h"

using engine::Vector3;

namespace {
struct BumpCase {
  const char* name;
  Vector3 n, vA, vB;
  float mA, mB;
  Vector3 forward;
  float expectSpeed;
  bool expectRear;
  bool expectFlipped;
};

Vector3 Yaw(float degrees) {
  float r = degrees * 3.14159265f / 180.f;
  return {std::sin(r), 0.f, std::cos(r)};
}
}  // namespace

TEST(BumpMath, TableOfCases) {
  // n points from the other ball to this one; this ball sits at +x of the other.
  const Vector3 n{1, 0, 0};
  const Vector3 sideways{0, 0, 1};  // facing across the centre line: no rear hit
  const BumpCase cases[] = {
      // Two equal balls head-on at 4 each: (4*2*1 + (-4)*0) / 2 + 5.5.
      {"head-on 9.5", n, {-4, 0, 0}, {4, 0, 0}, 1, 1, sideways, 9.5f, false, false},
      // A ball coming in at 12 counts as 5: (5*2*1 + 0) / 2 + 5.5.
      {"cap at 5", n, {0, 0, 0}, {12, 0, 0}, 1, 1, sideways, 10.5f, false, false},
      // Resting balls: only the jet.
      {"jet only", n, {0, 0, 0}, {0, 0, 0}, 1, 1, sideways, 5.5f, false, false},
      // Spring buff 1 on this ball (mA = 1 + 10) against a spring-buffed other (mB = 1 + 16).
      {"spring masses", n, {-2, 0, 0}, {3, 0, 0}, 11, 17, sideways, (3 * 2 * 17 + (-2) * (11 - 17)) / 28.f + 5.5f, false,
       false},
      // Hit from straight behind (this ball faces away from the other): + 3 * mB.
      {"rear 0 deg", n, {0, 0, 0}, {4, 0, 0}, 1, 1, Yaw(90), 4.f + 3.f + 5.5f, true, false},
      // 39 degrees off straight behind still counts, 41 does not.
      {"rear 39 deg", n, {0, 0, 0}, {4, 0, 0}, 1, 1, Yaw(90 - 39), 4.f + 3.f + 5.5f, true, false},
      {"rear 41 deg", n, {0, 0, 0}, {4, 0, 0}, 1, 1, Yaw(90 - 41), 4.f + 5.5f, false, false},
      // Moving fast away from a heavier ball: (30 * (1 - 2)) / 3 + 5.5 = -4.5, a push of 4.5
      // the other way.
      {"flip", n, {30, 0, 0}, {0, 0, 0}, 1, 2, sideways, 4.5f, false, true},
  };
  for (const auto& c : cases) {
    BumpResult r = ResolveBump(c.n, c.vA, c.vB, c.mA, c.mB, c.forward, 5.5f);
    EXPECT_NEAR(r.speed, c.expectSpeed, 1e-4f) << c.name;
    EXPECT_EQ(r.rear, c.expectRear) << c.name;
    EXPECT_GE(r.speed, 0.f) << c.name;
    EXPECT_NEAR(r.dir.x, c.expectFlipped ? -1.f : 1.f, 1e-6f) << c.name;
  }
}

TEST(BumpMath, NoBallOnEitherSideGivesTheJetOnly) {
  BumpResult r = ResolveBump({0, 0, 1}, {0, 0, 3}, {0, 0, 0}, 0.f, 0.f, {1, 0, 0}, 5.5f);
  EXPECT_FLOAT_EQ(r.speed, 5.5f);
  EXPECT_FALSE(std::isnan(r.speed));
}
