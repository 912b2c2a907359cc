/*
 * Simulates smoothDamp frame by frame and checks that it settles on a still target without passing
 * it, for vectors and for scalars. The velocity is passed by reference and carries the motion from
 * one call to the next, so each loop keeps one velocity variable for its whole run. Speed limits
 * are checked against the distance actually moved, not against that variable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/math/conventions.h"

namespace engine {
namespace {

// One approach: the smoothing time, the fixed step, both in seconds, and the velocity at the first
// frame.
struct DampCase {
  float smoothTime;
  float deltaTime;
  glm::vec3 startVelocity;
};

// A still target is approached without ever being passed, whatever the step size or the
// velocity carried in, and is reached.
TEST(SmoothDamp, VectorReachesStillTargetWithoutOvershoot) {
  const glm::vec3 start(0, 0, 0);
  const glm::vec3 target(10, -4, 3);
  // In the second case the starting velocity covers the whole distance 20 times a second, so one
  // step of 0.02 alone would go 0.4 of the way.
  const DampCase cases[] = {
      {0.3f, 1 / 60.0f, kZero},
      {0.3f, 0.02f, (target - start) * 20.0f},  // rushing in: the spring alone would overshoot
      {0.05f, 0.5f, kZero},                     // step much longer than the smoothing time
      {0.0f, 1 / 60.0f, kZero},                 // floored, still finite
      {2.0f, 1 / 30.0f, {0, 0, -30}},           // first pushed sideways and away
  };
  for (const DampCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "smoothTime " << c.smoothTime << " dt " << c.deltaTime);
    glm::vec3 position = start;
    glm::vec3 velocity = c.startVelocity;
    for (int frame = 0; frame < 2000; ++frame) {
      position = smoothDamp(position, target, velocity, c.smoothTime, kInfinity, c.deltaTime);
      ASSERT_TRUE(std::isfinite(position.x) && std::isfinite(velocity.x));
      // The product turns negative once the position lies beyond the target along the original
      // direction. Sideways motion does not count, which the last case needs.
      ASSERT_GE(glm::dot(target - start, target - position), 0.0f) << "passed, frame " << frame;
    }
    EXPECT_LT(glm::distance(position, target), 1e-3f);
  }
}

TEST(SmoothDamp, VectorApproachIsMonotonicFromRest) {
  glm::vec3 position(5, 5, 5);
  const glm::vec3 target(-5, 0, 20);
  glm::vec3 velocity = kZero;
  float distance = glm::distance(position, target);
  for (int frame = 0; frame < 300; ++frame) {
    position = smoothDamp(position, target, velocity, 0.4f, kInfinity, 1 / 60.0f);
    const float next = glm::distance(position, target);
    // Equality is allowed, because the distance stops changing once the target is reached.
    ASSERT_LE(next, distance) << "frame " << frame;
    distance = next;
  }
  EXPECT_LT(distance, 1e-3f);
}

TEST(SmoothDamp, MaxSpeedLimitsTheSpeed) {
  glm::vec3 position = kZero;
  glm::vec3 velocity = kZero;
  const glm::vec3 target(100, 0, 0);
  const float dt = 0.02f;
  float speed = 0;
  for (int frame = 0; frame < 200; ++frame) {
    const glm::vec3 next = smoothDamp(position, target, velocity, 0.5f, 2.0f, dt);
    speed = glm::distance(next, position) / dt;
    // The extra 0.1 percent absorbs rounding in the division by the small step.
    ASSERT_LE(speed, 2.0f * 1.001f) << "frame " << frame;
    position = next;
  }
  EXPECT_GT(speed, 1.9f);  // cruising at the limit while far away
}

TEST(SmoothDamp, ZeroStepChangesNothing) {
  glm::vec3 velocity(1, 2, 3);
  const glm::vec3 same(4, 5, 6);
  // With a step of zero, deriving a velocity as distance over time would be 0 / 0. The velocity
  // passed in must survive unchanged.
  EXPECT_EQ(smoothDamp(same, same, velocity, 0.3f, kInfinity, 0.0f), same);
  EXPECT_EQ(velocity, glm::vec3(1, 2, 3));

  float scalarVelocity = 2;
  EXPECT_EQ(smoothDamp(1.0f, 1.0f, scalarVelocity, 0.3f, kInfinity, 0.0f), 1.0f);
  EXPECT_EQ(scalarVelocity, 2.0f);
}

TEST(SmoothDamp, ScalarReachesStillTargetFromEitherSideWithoutOvershoot) {
  struct Case {
    float start, target, velocity;
  };
  const Case cases[] = {{0, 10, 0}, {10, -3, 0}, {0, 10, 400}, {5, 0, -100}, {0, 1, -50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << " to " << c.target);
    float value = c.start;
    float velocity = c.velocity;
    const float side = c.target - c.start;
    for (int frame = 0; frame < 1000; ++frame) {
      value = smoothDamp(value, c.target, velocity, 0.25f, kInfinity, 1 / 60.0f);
      // Multiplying by side lets one check serve rising and falling targets. Starting off in the
      // wrong direction, as in the last case, keeps the product positive.
      ASSERT_GE((c.target - value) * side, 0.0f) << "passed, frame " << frame;
    }
    EXPECT_NEAR(value, c.target, 1e-3f);
  }
}

TEST(SmoothDamp, ScalarMaxSpeedLimitsTheSpeed) {
  float value = 0;
  float velocity = 0;
  for (int frame = 0; frame < 100; ++frame) {
    const float next = smoothDamp(value, 50.0f, velocity, 0.5f, 3.0f, 0.02f);
    ASSERT_LE((next - value) / 0.02f, 3.0f * 1.001f);
    value = next;
  }
  // 100 steps of 0.02 make 2 seconds, so a speed of 3 allows at most 6; passing 4 leaves room for
  // speeding up.
  EXPECT_GT(value, 4.0f);
}

}  // namespace
}  // namespace engine
