#include "engine/math/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr float kEps = 1e-5f;

TEST(Curve, HermiteSegmentsUseTangentsScaledByTheKeyInterval) {
  struct Case {
    CurveKey left, right;
    float time, expected;
  };
  const Case cases[] = {
      // Flat tangents: smoothstep.
      {{0, 0, 0, 0}, {1, 1, 0, 0}, 0.5f, 0.5f},
      {{0, 0, 0, 0}, {1, 1, 0, 0}, 0.25f, 0.15625f},
      // Tangents matching the chord over an interval of 2: exactly the straight line.
      {{0, 0, 0, 2}, {2, 4, 2, 0}, 0.5f, 1.0f},
      {{0, 0, 0, 2}, {2, 4, 2, 0}, 1.5f, 3.0f},
      // Out-tangent up, in-tangent down: a bump of span / 4 at the middle.
      {{0, 0, 0, 1}, {2, 0, -1, 0}, 1.0f, 0.5f},
      // Only the left key's out-tangent and the right key's in-tangent count.
      {{0, 0, 9, 1}, {2, 0, -1, 9}, 1.0f, 0.5f},
  };
  for (const Case& c : cases) {
    Curve curve;
    curve.addKey(c.left);
    curve.addKey(c.right);
    EXPECT_NEAR(curve.evaluate(c.time), c.expected, kEps) << "at " << c.time;
  }
}

TEST(Curve, ClampsToEndValuesAndHandlesFewKeys) {
  Curve curve;
  EXPECT_EQ(curve.evaluate(0.5f), 0.0f);

  curve.addKey(1, 7);
  EXPECT_EQ(curve.evaluate(-5), 7.0f);
  EXPECT_EQ(curve.evaluate(5), 7.0f);

  curve.addKey({3, -2, 10, 10});
  EXPECT_EQ(curve.evaluate(0), 7.0f);
  EXPECT_EQ(curve.evaluate(3.5f), -2.0f);
  EXPECT_EQ(curve.evaluate(std::numeric_limits<float>::infinity()), -2.0f);
  EXPECT_EQ(curve.evaluate(std::numeric_limits<float>::quiet_NaN()), 7.0f);
}

TEST(Curve, PassesThroughEveryKeyAndPicksTheRightSegment) {
  Curve curve;
  curve.addKey(0, 0);
  curve.addKey(1, 10);
  curve.addKey(2, 4);
  for (std::size_t i = 0; i < curve.keyCount(); ++i) {
    EXPECT_EQ(curve.evaluate(curve.key(i).time), curve.key(i).value);
  }
  EXPECT_NEAR(curve.evaluate(0.5f), 5.0f, kEps);
  EXPECT_NEAR(curve.evaluate(1.5f), 7.0f, kEps);
}

TEST(Curve, ChangingATangentBendsThePath) {
  // A flying coin's progress curve, its last key given a new in-tangent.
  Curve curve = Curve::linear(0, 0, 1, 1);
  EXPECT_NEAR(curve.evaluate(0.9f), 0.9f, kEps);

  CurveKey last = curve.key(1);
  last.inTangent = 5;
  EXPECT_EQ(curve.setKey(1, last), 1u);
  // h10 * 1 + h01 * 1 + h11 * 5 at s = 0.9.
  EXPECT_NEAR(curve.evaluate(0.9f), 0.009f + 0.972f - 0.081f * 5, kEps);
  EXPECT_EQ(curve.evaluate(0), 0.0f);
  EXPECT_EQ(curve.evaluate(1), 1.0f);
}

TEST(Curve, KeysStaySortedByTime) {
  Curve curve;
  EXPECT_EQ(curve.addKey(1, 10), 0u);
  EXPECT_EQ(curve.addKey(0, 0), 0u);
  EXPECT_EQ(curve.addKey(0.5f, 5), 1u);
  EXPECT_EQ(curve.addKey(1, 11), 3u);  // after the key already at that time

  EXPECT_EQ(curve.setKey(0, {2, 20, 0, 0}), 3u);
  const float times[] = {0.5f, 1, 1, 2};
  for (std::size_t i = 0; i < curve.keyCount(); ++i) EXPECT_EQ(curve.key(i).time, times[i]);
  EXPECT_EQ(curve.key(3).value, 20.0f);

  Curve loaded;
  loaded.keys = {{2, 2, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}};
  loaded.sortKeys();
  EXPECT_EQ(loaded.key(0).time, 0.0f);
  EXPECT_EQ(loaded.key(2).time, 2.0f);
}

TEST(Curve, Factories) {
  const Curve line = Curve::linear(1, 2, 3, 6);
  EXPECT_NEAR(line.evaluate(1.5f), 3.0f, kEps);
  EXPECT_NEAR(line.evaluate(2.5f), 5.0f, kEps);
  EXPECT_EQ(line.evaluate(0), 2.0f);

  EXPECT_EQ(Curve::constant(4).evaluate(-3), 4.0f);
  EXPECT_EQ(Curve::constant(4).evaluate(100), 4.0f);

  const Curve ease = Curve::easeInOut(0, 0, 2, 10);
  EXPECT_NEAR(ease.evaluate(1), 5.0f, kEps);
  EXPECT_LT(ease.evaluate(0.02f), 0.01f);  // starts with zero slope
  EXPECT_GT(ease.evaluate(1.98f), 9.99f);  // and ends with it
}

}  // namespace
}  // namespace engine
