// Rotation conventions against hand-worked values: Euler angles turn about z, then x,
// then y (world axes; x right, y up, z forward).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Quat.h"
#include "engine/core/Random.h"

namespace ash {
namespace {

// The tolerance is absolute and applies to each component by itself, which suits the unit vectors
// most callers pass.
void ExpectNear(Vec3 actual, Vec3 expected, const std::string& what, float eps = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, eps) << what;
  EXPECT_NEAR(actual.y, expected.y, eps) << what;
  EXPECT_NEAR(actual.z, expected.z, eps) << what;
}

// The same rotation: q and -q.
void ExpectSameRotation(Quat a, Quat b, const std::string& what) {
  // For unit quaternions the dot product is the cosine of half the angle between the rotations,
  // and its absolute value makes q and -q equal. The tolerance of 1e-5 lets rotations up to about
  // half a degree apart pass, so finer checks have to compare angles.
  EXPECT_NEAR(std::fabs(Dot(a, b)), 1.0f, 1e-5f) << what;
}

TEST(Rotation, EulerAnglesTurnAboutZThenXThenY) {
  struct Case {
    Vec3 euler, v, expected;
  };
  // The last case by hand: a pitch of 30 turns forward into (0, -0.5, 0.866), then a yaw of 45
  // splits 0.866 evenly between x and z, 0.866 * 0.7071 = 0.6124 each. The cases with two angles
  // would give other results if the order of the turns changed.
  const Case cases[] = {
      {{0, 90, 0}, Vec3::Forward(), Vec3::Right()},  // positive yaw turns +z toward +x
      {{90, 0, 0}, Vec3::Forward(), {0, -1, 0}},     // positive pitch looks down
      {{-90, 0, 0}, Vec3::Forward(), Vec3::Up()},    // negative pitch looks up
      {{0, 0, 90}, Vec3::Right(), Vec3::Up()},       // roll turns +x toward +y
      {{0, 90, 90}, Vec3::Up(), Vec3::Forward()},    // z first: up -> -x; then y: -x -> +z
      {{90, 90, 0}, Vec3::Right(), {0, 0, -1}},      // x first leaves right; y turns it to -z
      {{90, 0, 90}, Vec3::Right(), {0, 0, 1}},       // z: right -> up; x: up -> +z
      {{30, 45, 0}, Vec3::Forward(), {0.612372f, -0.5f, 0.612372f}},
  };
  for (const Case& c : cases) {
    std::string what = "euler (" + std::to_string(c.euler.x) + ", " + std::to_string(c.euler.y) + ", " +
                       std::to_string(c.euler.z) + ")";
    ExpectNear(Quat::FromEuler(c.euler) * c.v, c.expected, what);
  }
}

TEST(Rotation, EulerAnglesReadBackInZeroTo360) {
  const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {-30, 0, 0}, {45, -90, 170}, {80, 200, 359}, {0, 180, 0}};
  for (Vec3 e : cases) {
    Vec3 back = Quat::FromEuler(e).ToEuler();
    for (float a : {back.x, back.y, back.z}) {
      EXPECT_GE(a, 0.0f);
      EXPECT_LT(a, 360.0f);
    }
    // Compares the rotations, not the angles, because different Euler triples can describe the
    // same rotation. A negative input also comes back shifted: -90 reads as 270.
    ExpectSameRotation(Quat::FromEuler(back), Quat::FromEuler(e), "round trip");
  }
  ExpectNear(Quat::FromEuler(-30, 0, 0).ToEuler(), {330, 0, 0}, "pitch up reads as 330");
  // Straight up or down: the rotation still reads back as itself.
  ExpectSameRotation(Quat::FromEuler(Quat::FromEuler(90, 30, 20).ToEuler()), Quat::FromEuler(90, 30, 20),
                     "gimbal");
}

// Near the pole the sine of the pitch is almost flat. For 89.99 degrees it is 1 - 1.5e-8, which a
// float rounds to 1, so a pitch taken from the sine alone would read 90 and miss the tolerance of
// 0.002.
TEST(Rotation, PitchNearThePoleAndTinyAnglesReadBackExactly) {
  for (float pitch : {89.0f, 89.8f, 89.95f, 89.99f, -89.9f}) {
    Vec3 back = Quat::FromEuler(pitch, 30, 10).ToEuler();
    // Angles read back in 0 to 360, so -89.9 arrives as 270.1; subtracting 360 makes it comparable
    // with the input.
    float x = back.x > 180 ? back.x - 360 : back.x;
    EXPECT_NEAR(x, pitch, 2e-3f) << "pitch " << pitch;
    EXPECT_NEAR(back.y, 30, 0.2f) << "pitch " << pitch;
  }
  // The same trouble for small angles: the cosine of half of 0.01 degrees rounds to 1 in a float,
  // and an arc cosine would give 0. The tolerance is 2e-4 degrees up to one degree and grows in
  // proportion above that, to about 0.036 at 179.
  for (float degrees : {0.01f, 0.002f, 1.0f, 179.0f}) {
    const Quat a = Quat::FromEuler(10, 20, 30);
    EXPECT_NEAR(Angle(a, a * Quat::AngleAxis(degrees, Vec3::Right())), degrees,
                2e-4f * std::max(1.0f, degrees))
        << degrees << " degrees";
  }
}

// Layers run from 0 to 31; shifting a 32-bit value by -1 or 32 is undefined in C++, so such a
// layer has to be caught before the shift. Of then gives an empty mask and AllExcept leaves
// nothing out. Each of the three bad calls logs one error, and the count is checked again at the
// end to show that layers 5 and 31 add none.
TEST(LayerMask, ALayerOutsideTheThirtyTwoIsRefusedWithAnError) {
  LogCapture log;
  EXPECT_EQ(LayerMask::Of(-1), LayerMask{});
  EXPECT_EQ(LayerMask::Of(32), LayerMask{});
  EXPECT_EQ(LayerMask::AllExcept(-1), LayerMask::Everything());
  EXPECT_EQ(log.Count(LogLevel::Error), 3u);
  EXPECT_EQ(LayerMask::Of(5).value, 1u << 5);
  EXPECT_EQ(LayerMask::AllExcept(31).value, 0x7fffffffu);
  EXPECT_EQ(log.Count(LogLevel::Error), 3u);
}

TEST(Rotation, SlerpBlendsAlongTheShortestArcWithTheFactorClamped) {
  Quat a = Quat::Identity();
  Quat b = Quat::AngleAxis(90, Vec3::Up());
  ExpectSameRotation(Quat::Slerp(a, b, 0.5f), Quat::AngleAxis(45, Vec3::Up()), "half way");
  ExpectSameRotation(Quat::Slerp(a, b, 0.25f), Quat::AngleAxis(22.5f, Vec3::Up()), "quarter");
  ExpectSameRotation(Quat::Slerp(a, b, 2.0f), b, "t above 1");
  ExpectSameRotation(Quat::Slerp(a, b, -1.0f), a, "t below 0");
  Quat negB{-b.x, -b.y, -b.z, -b.w};  // same rotation, other hemisphere
  // The dot product of a and negB is negative. Blending them as they stand would go the long way
  // round and give -135 degrees about up at the half-way point, so the sign has to be flipped
  // first.
  ExpectSameRotation(Quat::Slerp(a, negB, 0.5f), Quat::AngleAxis(45, Vec3::Up()), "shortest arc");
  // Nearly equal rotations take the linear path without dividing by ~0.
  Quat tiny = Quat::AngleAxis(0.001f, Vec3::Up());
  Quat mid = Quat::Slerp(a, tiny, 0.5f);
  EXPECT_TRUE(std::isfinite(mid.w));
  EXPECT_NEAR(Angle(a, mid), 0.0005f, 1e-3f);
  // A turn of 270 degrees is 90 the other way; Angle gives the smaller of the two.
  EXPECT_NEAR(Angle(a, Quat::AngleAxis(270, Vec3::Up())), 90.0f, 1e-3f);
}

TEST(Rotation, LookRotationPointsForwardWithUpLeaningToUp) {
  struct Case {
    Vec3 forward;
    Quat expected;
  };
  // Forward need not have unit length: (0, -1, 1) is given as it is. In the last case a pitch of
  // -45 raises forward to (0, 0.707, 0.707), and a yaw of -90 then turns its z part to -x.
  const Case cases[] = {
      {{0, 0, 1}, Quat::Identity()},
      {{1, 0, 0}, Quat::AngleAxis(90, Vec3::Up())},
      {{0, 0, -1}, Quat::AngleAxis(180, Vec3::Up())},
      {{0, -1, 1}, Quat::FromEuler(45, 0, 0)},  // looking down 45 degrees
      {{-1, 1, 0}, Quat::FromEuler(-45, -90, 0)},
  };
  for (const Case& c : cases) ExpectSameRotation(Quat::LookRotation(c.forward), c.expected, "look rotation");
  // Forward along up: forward still holds; a zero forward is no rotation.
  ExpectNear(Quat::LookRotation(Vec3::Up()) * Vec3::Forward(), Vec3::Up(), "forward parallel to up");
  ExpectSameRotation(Quat::LookRotation(Vec3::Zero()), Quat::Identity(), "zero forward");
}

TEST(Rotation, UnsignedAngleBetweenVectors) {
  struct Case {
    Vec3 a, b;
    float degrees;
  };
  // Lengths must not matter, as in (1, 0, 0) against (3, 0, 0). For (0, 0, 1) and (0, 1, -1) the
  // cosine is -1 / 1.414, which is 135 degrees. A zero vector has no direction, and the answer is
  // 0 rather than a NaN from dividing by its length.
  const Case cases[] = {{{1, 0, 0}, {0, 1, 0}, 90}, {{1, 0, 0}, {-1, 0, 0}, 180}, {{1, 0, 0}, {3, 0, 0}, 0},
                        {{1, 1, 0}, {1, 0, 0}, 45}, {{0, 0, 1}, {0, 1, -1}, 135}, {{0, 0, 0}, {1, 0, 0}, 0},
                        {{0, 0, 2}, {0, 2, 0}, 90}};
  for (const Case& c : cases) {
    EXPECT_NEAR(Angle(c.a, c.b), c.degrees, 1e-3f);
    EXPECT_NEAR(Angle(c.b, c.a), c.degrees, 1e-3f);
  }
}

TEST(RandomSource, RangesAndSeeding) {
  Random r(7);
  bool seen[3] = {};
  // With 2000 draws from three values, missing one of them by chance is practically impossible, so
  // the check of seen below does not depend on the seed.
  for (int i = 0; i < 2000; ++i) {
    int v = r.Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3) << "the upper bound is excluded";
    seen[v] = true;
    float f = r.Range(-2.0f, 5.0f);
    ASSERT_GE(f, -2.0f);
    // Unlike the whole-number range, the float range may return its upper bound.
    ASSERT_LE(f, 5.0f);
    ASSERT_LE(r.InsideUnitSphere().Length(), 1.0f + 1e-6f);
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
  EXPECT_EQ(r.Range(4, 4), 4) << "an empty range gives its lower bound";
  EXPECT_EQ(r.Range(1.5f, 1.5f), 1.5f);
  EXPECT_EQ(r.Range(-3, -2), -3);

  Random a(42), b(42);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(a.Range(0, 1000000), b.Range(0, 1000000));
  // a has already made ten draws; seeding it again must drop that state and restart the sequence,
  // so that it matches a fresh source.
  a.Seed(42);
  Random c(42);
  EXPECT_EQ(a.Range(0, 1000000), c.Range(0, 1000000));
}

}  // namespace
}  // namespace ash
