/*
 * Pins down the engine's rotation, angle and interpolation helpers by turning known directions and
 * comparing where they land. The frame is left-handed with x right, y up and z forward, and angles
 * are in degrees. Rotations are compared by the angle between them and Euler angles by their
 * wrapped difference, since one rotation can be written in several ways. Most tests run a table of
 * cases through the small expect helpers below. Zero vectors, parallel directions and wraps at 360
 * are included because a plain formula would divide by zero or jump there.
 */
#include "engine/math/conventions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <ostream>

#include "engine/math/random.h"

namespace engine {
namespace {

// Default tolerance per component. Many checks in degrees pass a wider one, as neighbouring floats
// just below 360 are already about 3e-5 apart.
constexpr float kEps = 1e-4f;

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float eps = kEps) {
  EXPECT_NEAR(actual.x, expected.x, eps) << "x";
  EXPECT_NEAR(actual.y, expected.y, eps) << "y";
  EXPECT_NEAR(actual.z, expected.z, eps) << "z";
}

// Same rotation, whatever the sign of the quaternion.
void expectSameRotation(const glm::quat& actual, const glm::quat& expected, float degrees = 0.01f) {
  EXPECT_LT(angleBetween(actual, expected), degrees);
}

// Equal as angles: 0 and 359.99998 count as the same.
void expectSameAngles(const glm::vec3& actual, const glm::vec3& expected, float eps = 1e-3f) {
  EXPECT_NEAR(deltaAngle(actual.x, expected.x), 0.0f, eps) << "pitch " << actual.x;
  EXPECT_NEAR(deltaAngle(actual.y, expected.y), 0.0f, eps) << "yaw " << actual.y;
  EXPECT_NEAR(deltaAngle(actual.z, expected.z), 0.0f, eps) << "roll " << actual.z;
}

// Half-open, so 360 itself fails. expectSameAngles would accept it as 0, which is why the range
// needs a check of its own.
void expectIn360(const glm::vec3& euler) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(euler[i], 0.0f);
    EXPECT_LT(euler[i], 360.0f);
  }
}

// One turn: local, rotated by euler (x pitch, y yaw, z roll), must land on world.
struct TurnCase {
  glm::vec3 euler;  // degrees
  glm::vec3 local;
  glm::vec3 world;
};

// Single-axis turns show the handedness; combined turns show the roll, pitch, yaw order
// about world axes (each combined case gives a different answer in any other order).
TEST(Conventions, EulerTurnsFollowTheLeftHandRuleInRollPitchYawOrder) {
  // For 90, 90, 0 applied to up, the pitch takes up to forward and the yaw then takes forward to
  // right. In the last case the roll of 60 leaves forward alone, so it is absent from the expected
  // vector: the pitch gives y = -0.5 and a horizontal part of 0.866, which the yaw of 45 splits
  // into 0.612 each for x and z.
  const TurnCase cases[] = {
      {{0, 90, 0}, kForward, kRight},  // positive yaw turns right
      {{0, -90, 0}, kForward, kLeft},
      {{0, 180, 0}, kForward, kBack},
      {{90, 0, 0}, kForward, kDown},  // positive pitch looks down
      {{-90, 0, 0}, kForward, kUp},
      {{0, 0, 90}, kRight, kUp},  // positive roll lifts the right side
      {{0, 0, 90}, kUp, kLeft},
      {{90, 90, 0}, kForward, kDown},  // pitch before yaw
      {{90, 90, 0}, kUp, kRight},
      {{0, 90, 90}, kRight, kUp},       // roll before yaw
      {{90, 0, 90}, kRight, kForward},  // roll before pitch
      {{30, 45, 60},
       kForward,
       {std::sin(glm::radians(45.0f)) * std::cos(glm::radians(30.0f)),
        -std::sin(glm::radians(30.0f)),
        std::cos(glm::radians(45.0f)) * std::cos(glm::radians(30.0f))}},
  };
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    expectNear(eulerToQuat(c.euler) * c.local, c.world);
  }
}

TEST(Conventions, AngleAxisMatchesTheAxisConventions) {
  expectNear(angleAxis(90, kUp) * kForward, kRight);
  expectNear(angleAxis(90, kRight) * kForward, kDown);
  expectNear(angleAxis(90, kForward) * kRight, kUp);
  expectNear(angleAxis(90, {0, 5, 0}) * kForward, kRight);  // axis need not be unit
  // A zero axis has no direction to turn about, so the result is no rotation instead of NaN.
  expectSameRotation(angleAxis(90, kZero), kIdentity);
  expectSameRotation(eulerToQuat({0, 37, 0}), angleAxis(37, kUp));
}

TEST(Conventions, EulerRoundTripReturnsAnglesIn0To360) {
  struct Case {
    glm::vec3 in;
    glm::vec3 out;
  };
  // Inputs outside the range come back wrapped: -30 as 330, 370 as 10, 720.5 as 0.5. For -1e-6,
  // adding 360 rounds to exactly 360 in float, so a single wrap step is not enough.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{350, 200, 100}, {350, 200, 100}},
      {{80, 270, 180}, {80, 270, 180}},
      {{300, 45, 359}, {300, 45, 359}},
      {{-30, -90, 370}, {330, 270, 10}},
      {{0, 720.5f, 0}, {0, 0.5f, 0}},
      {{0, -1e-6f, 0}, {0, 0, 0}},    // must not come back as 360
      {{120, 0, 0}, {60, 180, 180}},  // past straight down: the same rotation, pitch folded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "euler " << c.in.x << "," << c.in.y << "," << c.in.z);
    const glm::vec3 out = quatToEuler(eulerToQuat(c.in));
    expectIn360(out);
    expectSameAngles(out, c.out);
  }
}

TEST(Conventions, EulerAtStraightDownFoldsRollIntoYaw) {
  // With the pitch at 90, yaw and roll turn about the same vertical line and only their difference
  // shows: 30 - 20 gives yaw 10 with roll 0.
  const glm::quat q = eulerToQuat({90, 30, 20});
  const glm::vec3 euler = quatToEuler(q);
  expectSameAngles(euler, {90, 10, 0}, 0.05f);
  expectSameRotation(eulerToQuat(euler), q, 0.05f);
}

TEST(Conventions, QuatToEulerRebuildsAnyRotation) {
  // The fixed seed makes a failing rotation come up again on the next run.
  RandomGenerator random(7);
  for (int i = 0; i < 2000; ++i) {
    const glm::quat q = angleAxis(random.range(0.0f, 360.0f), random.onUnitSphere());
    const glm::vec3 euler = quatToEuler(q);
    expectIn360(euler);
    // The angles drawn here have no known Euler form, so the test rebuilds the rotation and
    // compares that.
    expectSameRotation(eulerToQuat(euler), q, 0.05f);
  }
}

TEST(Conventions, LookRotationPointsForwardWithUpKeptUp) {
  // The directions need not be unit length. The last one is almost straight down but keeps a small
  // horizontal part, enough to define a heading.
  const glm::vec3 forwards[] = {kForward,        kRight,     kBack,          {0, -1, 1},
                                {-10, -1.5f, 0}, {3, 4, -5}, {0.001f, -1, 0}};
  for (const glm::vec3& f : forwards) {
    SCOPED_TRACE(::testing::Message() << "forward " << f.x << "," << f.y << "," << f.z);
    const glm::quat q = lookRotation(f);
    expectNear(q * kForward, glm::normalize(f));
    EXPECT_NEAR((q * kRight).y, 0.0f, kEps);  // no roll: right stays horizontal
    // A horizontal right side would also fit an upside-down result; the sign of up's y rules that
    // out.
    EXPECT_GE((q * kUp).y, 0.0f);
  }
  expectSameAngles(quatToEuler(lookRotation(kRight)), {0, 90, 0});
  expectSameAngles(quatToEuler(lookRotation({0, -1, 1})), {45, 0, 0});
}

TEST(Conventions, LookRotationHonoursUpAndFallsBackWhenDegenerate) {
  // The up hint is perpendicular to forward, so local up can land on it exactly, which rolls the
  // view.
  const glm::quat rolled = lookRotation(kForward, kRight);
  expectNear(rolled * kForward, kForward);
  expectNear(rolled * kUp, kRight);

  expectSameRotation(lookRotation(kZero), kIdentity);
  // Forward is parallel to up here, so their cross product is zero and gives no right side. Only
  // the forward direction is checked, as the roll is left open.
  expectNear(lookRotation(kUp) * kForward, kUp);
  expectNear(lookRotation({0, -2, 0}) * kForward, kDown);
  expectNear(lookRotation(kRight, kZero) * kForward, kRight);
}

TEST(Conventions, FromToRotationTurnsOneDirectionOntoAnother) {
  // Opposite directions also have a zero cross product and endless possible axes, so the test asks
  // only that from lands on to.
  const std::pair<glm::vec3, glm::vec3> cases[] = {{kForward, kRight}, {kUp, {1, 1, 0}},
                                                   {kForward, kBack},  {kRight, kLeft},
                                                   {kUp, kDown},       {{1, 2, 3}, {1, 2, 3}}};
  for (const auto& [from, to] : cases) {
    expectNear(fromToRotation(from, to) * glm::normalize(from), glm::normalize(to));
  }
  expectSameRotation(fromToRotation(kZero, kUp), kIdentity);
}

TEST(Conventions, AngleBetweenRotations) {
  EXPECT_NEAR(angleBetween(kIdentity, eulerToQuat({0, 90, 0})), 90, kEps);
  // Across the wrap the angle is 20, not 340.
  EXPECT_NEAR(angleBetween(eulerToQuat({0, 350, 0}), eulerToQuat({0, 10, 0})), 20, 1e-3f);
  EXPECT_NEAR(angleBetween(eulerToQuat({0, 0, 0}), eulerToQuat({0, 180, 0})), 180, 1e-3f);
  const glm::quat q = eulerToQuat({10, 20, 30});
  EXPECT_NEAR(angleBetween(q, -q), 0, kEps);  // the same rotation
  // Small angles are hard for an arccosine in float: the dot product of these two is about
  // 0.99999.
  EXPECT_NEAR(angleBetween(q, q * angleAxis(0.5f, kUp)), 0.5f, 1e-3f);
}

TEST(Conventions, RotateTowardsStepsAtMostTheLimitAndNeverOvershoots) {
  const glm::quat goal = eulerToQuat({0, 90, 0});
  const glm::quat stepped = rotateTowards(kIdentity, goal, 30);
  EXPECT_NEAR(angleBetween(kIdentity, stepped), 30, 1e-3f);
  EXPECT_NEAR(angleBetween(stepped, goal), 60, 1e-3f);
  // The negated goal is the same rotation, but blending towards it without flipping the sign would
  // go the long way, through 270 degrees.
  expectSameRotation(rotateTowards(kIdentity, -goal, 30), stepped);  // shortest way round
  expectSameRotation(rotateTowards(kIdentity, goal, 200), goal);
  expectSameRotation(rotateTowards(kIdentity, goal, 0), kIdentity);

  glm::quat q = eulerToQuat({20, -40, 5});
  float remaining = angleBetween(q, goal);
  int steps = 0;
  // Compares exactly, so the last step must return the goal itself and not something close. No two
  // rotations are more than 180 degrees apart, so steps of 7 need at most 26; the limit of 100
  // only ends a loop that would never arrive.
  while (q != goal && steps < 100) {
    q = rotateTowards(q, goal, 7);
    const float next = angleBetween(q, goal);
    EXPECT_LE(remaining - next, 7.001f);
    EXPECT_LT(next, remaining);
    remaining = next;
    ++steps;
  }
  EXPECT_EQ(q, goal);
  EXPECT_LT(steps, 100);
}

TEST(Conventions, RotatePointAroundPivot) {
  // A player on the arena circle, moved a quarter turn about the vertical through the centre.
  expectNear(rotatePointAround({10, 2, 0}, kZero, kUp, 90), {0, 2, -10});
  // The offset from the pivot, 1, 0, 0, turns to 0, 0, -1, and adding the pivot back gives 5, 0,
  // 4.
  expectNear(rotatePointAround({6, 0, 5}, {5, 0, 5}, kUp, 90), {5, 0, 4});
  expectNear(rotatePointAround({1, 0, 0}, kZero, angleAxis(90, kForward)), {0, 1, 0});
}

TEST(Conventions, VectorAngles) {
  EXPECT_NEAR(angle(kForward, kRight), 90, kEps);
  EXPECT_NEAR(angle(kForward, kBack), 180, kEps);
  EXPECT_NEAR(angle({1, 0, 0}, {1, 1, 0}), 45, kEps);
  EXPECT_EQ(angle(kZero, kUp), 0);
  // The sign follows the same left-hand rule as the turns: right is +90 from forward about up, and
  // swapping the two vectors flips it.
  EXPECT_NEAR(signedAngle(kForward, kRight, kUp), 90, kEps);
  EXPECT_NEAR(signedAngle(kRight, kForward, kUp), -90, kEps);
  EXPECT_NEAR(signedAngle(kForward, kDown, kRight), 90, kEps);
}

TEST(Conventions, MoveTowardsStopsOnTarget) {
  expectNear(moveTowards(glm::vec3(0), {10, 0, 0}, 3), {3, 0, 0});
  expectNear(moveTowards(glm::vec3(0), {0, 3, 4}, 10), {0, 3, 4});
  // Start and target coincide, so the distance is zero; dividing by it would give NaN and fail
  // here.
  expectNear(moveTowards(glm::vec3(1), glm::vec3(1), 0), glm::vec3(1));
  EXPECT_EQ(moveTowards(0.0f, 10.0f, 3.0f), 3.0f);
  EXPECT_EQ(moveTowards(0.0f, -10.0f, 3.0f), -3.0f);
  EXPECT_EQ(moveTowards(9.0f, 10.0f, 3.0f), 10.0f);
}

TEST(Conventions, ScalarHelpers) {
  EXPECT_EQ(clamp01(-1), 0);
  EXPECT_EQ(clamp01(2), 1);
  EXPECT_EQ(lerp(2, 4, 0.5f), 3);
  // The factor is clamped to 1, so the result is 4, where extrapolating would give 8.
  EXPECT_EQ(lerp(2, 4, 3), 4);
  expectNear(lerp(glm::vec3(0), {2, 4, 6}, 0.5f), {1, 2, 3});
  EXPECT_EQ(inverseLerp(2, 4, 3), 0.5f);
  EXPECT_EQ(inverseLerp(2, 4, 10), 1);
  // Equal ends give 0 instead of a division by zero.
  EXPECT_EQ(inverseLerp(2, 2, 3), 0);

  struct Case {
    float t, length, repeated, pingPonged;
  };
  // repeat(-1, 2) is 1, where a plain fmod would return -1. pingPong(2.5, 2) has passed the end by
  // 0.5 and comes back to 1.5. A length of zero gives 0 for both.
  const Case cases[] = {{0, 2, 0, 0},  {1, 2, 1, 1},          {3, 2, 1, 1}, {5, 2, 1, 1},
                        {-1, 2, 1, 1}, {2.5f, 2, 0.5f, 1.5f}, {4, 2, 0, 0}, {7, 0, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_NEAR(repeat(c.t, c.length), c.repeated, kEps) << "repeat " << c.t;
    EXPECT_NEAR(pingPong(c.t, c.length), c.pingPonged, kEps) << "pingPong " << c.t;
  }
  const float justBelowZero = -1e-6f;
  // Adding 360 to this value rounds to 360 itself, yet the result must stay below the length.
  EXPECT_LT(repeat(justBelowZero, 360), 360);
}

TEST(Conventions, AngleHelpersTakeTheShortWayRound) {
  struct Case {
    float from, to, delta;
  };
  // Results lie above -180 and up to 180, so a half turn is +180 even when the target is written
  // as -180.
  const Case cases[] = {{10, 350, -20}, {350, 10, 20}, {0, 180, 180},  {0, 540, 180},
                        {0, -180, 180}, {90, -270, 0}, {-720, 45, 45}, {0, 179.5f, 179.5f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(deltaAngle(c.from, c.to), c.delta, 1e-3f) << c.from << " to " << c.to;
  }
  EXPECT_NEAR(moveTowardsAngle(350, 10, 5), 355, kEps);
  // The remaining 20 degrees are within the step, so the target comes back as given, 10 and not
  // 370.
  EXPECT_EQ(moveTowardsAngle(350, 10, 30), 10);
  // Halfway may be written as 0 or 360, so the result is compared as an angle.
  EXPECT_NEAR(deltaAngle(lerpAngle(350, 10, 0.5f), 0), 0, kEps);
  // The short way from 10 to 350 is -20; a quarter of it is -5, which gives 5.
  EXPECT_NEAR(lerpAngle(10, 350, 0.25f), 5, kEps);
}

}  // namespace
}  // namespace engine
