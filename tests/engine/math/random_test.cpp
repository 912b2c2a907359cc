#include "engine/math/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <glm/geometric.hpp>
#include <utility>
#include <vector>

namespace engine {
namespace {

constexpr int kDraws = 100000;

TEST(Random, SameSeedSameSequence) {
  RandomGenerator a(123);
  RandomGenerator b(123);
  RandomGenerator c(124);
  int differences = 0;
  for (int i = 0; i < 100; ++i) {
    const std::uint64_t va = a.next();
    EXPECT_EQ(va, b.next());
    // Counts the positions where the neighbouring seed gives another number; a few chance matches
    // out of 100 are tolerated.
    differences += va != c.next();
  }
  EXPECT_GT(differences, 90);

  Random::seed(5);
  const float first = Random::value();
  const int second = Random::range(0, 1000);
  Random::seed(5);
  EXPECT_EQ(Random::value(), first);
  EXPECT_EQ(Random::range(0, 1000), second);
}

// A bound generator is what Random draws from and what unseeded generators take their seed
// from, so everything drawn under one seed replays; scopes nest and restore on leaving.
TEST(Random, AScopeBindsTheThreadsGenerator) {
  // The unseeded generator is created while run is bound and after one draw, so its seed depends
  // on run's state. Locals are destroyed in reverse order, so the scope ends before the generator
  // it refers to.
  const auto drawUnder = [](std::uint64_t seed) {
    RandomGenerator run(seed);
    const RandomScope bound(run);
    const float value = Random::value();
    RandomGenerator unseeded;
    return std::pair(value, unseeded.next());
  };
  EXPECT_EQ(drawUnder(9), drawUnder(9));
  EXPECT_NE(drawUnder(9), drawUnder(10));

  // The copies share the seeds but are never bound, so they predict what the bound generators must
  // return next.
  RandomGenerator outer(1), inner(2), outerCopy(1), innerCopy(2);
  const RandomScope outerScope(outer);
  {
    const RandomScope innerScope(inner);
    EXPECT_EQ(Random::generator().next(), innerCopy.next());
  }
  EXPECT_EQ(&Random::generator(), &outer);
  EXPECT_EQ(Random::generator().next(), outerCopy.next());
}

TEST(Random, ValueAndFloatRangeStayInsideInclusiveBounds) {
  RandomGenerator random(1);
  double sum = 0;
  for (int i = 0; i < kDraws; ++i) {
    const float v = random.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    sum += v;
    const float r = random.range(-2.5f, 7.0f);
    ASSERT_GE(r, -2.5f);
    ASSERT_LE(r, 7.0f);
    // Reversed float bounds are accepted and cover the same interval.
    const float reversed = random.range(3.0f, 1.0f);
    ASSERT_GE(reversed, 1.0f);
    ASSERT_LE(reversed, 3.0f);
  }
  EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
  EXPECT_EQ(random.range(4.0f, 4.0f), 4.0f);
}

TEST(Random, IntRangeExcludesMaxAndHitsEveryValue) {
  RandomGenerator random(2);
  std::vector<int> hits(360, 0);
  for (int i = 0; i < kDraws; ++i) {
    const int degrees = random.range(0, 360);
    ASSERT_GE(degrees, 0);
    ASSERT_LT(degrees, 360);
    ++hits[static_cast<std::size_t>(degrees)];
  }
  // An even spread gives about 277 hits per value; more than 138 is enough to pass.
  for (int count : hits) EXPECT_GT(count, kDraws / 360 / 2);

  for (int i = 0; i < 1000; ++i) {
    const int r = random.range(-3, -1);
    ASSERT_TRUE(r == -3 || r == -2) << r;
    // The width of this range does not fit in an int, so computing it as max - min in int would
    // overflow.
    const int wide = random.range(INT_MIN, INT_MAX);
    ASSERT_LT(wide, INT_MAX);
  }
  EXPECT_EQ(random.range(5, 5), 5);
  // Unlike the float version, an empty or reversed int range returns its first argument.
  EXPECT_EQ(random.range(5, 2), 5);
}

// The first draws from one seed, as literals: every build (each compiler, the browser's)
// draws the same points, so a change of the order the coordinates are drawn in shows here.
TEST(Random, SeededDrawsArePinned) {
  RandomGenerator sphere(42);
  const glm::vec3 points[] = {{0.45160675f, 0.37769556f, 0.802950621f},
                              {0.532694578f, 0.821976781f, -0.0393112302f},
                              {0.178129911f, -0.0477820039f, -0.747897744f},
                              {-0.589944482f, 0.511015654f, -0.00350636244f}};
  for (const glm::vec3& p : points) EXPECT_EQ(sphere.insideUnitSphere(), p);

  RandomGenerator circle(42);
  const glm::vec2 discPoints[] = {
      {0.37769556f, 0.802950621f}, {0.777614117f, 0.45160675f}, {0.821976781f, -0.0393112302f}};
  for (const glm::vec2& p : discPoints) EXPECT_EQ(circle.insideUnitCircle(), p);
  EXPECT_EQ(circle.value(), 0.766347289f);
}

// value() maps 24 bits k to k / (2^24 - 1) rounded to the nearest float, for every k.
TEST(Random, UnitFloatIsTheRoundedQuotient) {
  for (std::uint32_t k = 0; k < (1u << 24); ++k)
    ASSERT_EQ(RandomGenerator::unitFloat(k), static_cast<float>(k) / 16777215.0f) << k;
  EXPECT_EQ(RandomGenerator::unitFloat(0xffffffu), 1.0f);
}

// The bulk draw is the calls one after another: the same points and values, and the same
// state after (long runs cross many blocks, every way a call can end in a block).
TEST(Random, BulkSphereDrawsAreTheCallsInARow) {
  for (const int count : {1, 2, 9, 17, 64, 500}) {
    RandomGenerator bulk(static_cast<std::uint64_t>(count));
    RandomGenerator single(static_cast<std::uint64_t>(count));
    std::vector<glm::vec3> points(static_cast<std::size_t>(count));
    std::vector<float> values(static_cast<std::size_t>(count));
    bulk.insideUnitSphereThenRange(count, 0.5f, 2.0f, points.data(), values.data());
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(points[static_cast<std::size_t>(i)], single.insideUnitSphere()) << count << " " << i;
      ASSERT_EQ(values[static_cast<std::size_t>(i)], single.range(0.5f, 2.0f)) << count << " " << i;
    }
    EXPECT_EQ(bulk.next(), single.next()) << count;
  }
}

// Uniform over volume (or area): an eighth of the sphere's points lie within radius 0.5,
// a quarter of the disc's.
TEST(Random, PointsInsideAndOnTheUnitSphereAndCircle) {
  RandomGenerator random(3);
  int innerSphere = 0;
  int innerCircle = 0;
  glm::vec3 sphereMean(0);
  glm::vec3 directionMean(0);
  for (int i = 0; i < kDraws; ++i) {
    const glm::vec3 p = random.insideUnitSphere();
    // Squared lengths avoid a square root, so radius 0.5 is tested as 0.25.
    ASSERT_LE(glm::dot(p, p), 1.0f);
    innerSphere += glm::dot(p, p) < 0.25f;
    sphereMean += p;

    const glm::vec2 q = random.insideUnitCircle();
    ASSERT_LE(glm::dot(q, q), 1.0f);
    innerCircle += glm::dot(q, q) < 0.25f;

    const glm::vec3 d = random.onUnitSphere();
    ASSERT_NEAR(glm::length(d), 1.0f, 1e-5f);
    directionMean += d;
  }
  // The expected shares are 0.5 cubed and 0.5 squared. Picking the radius evenly would put half
  // the points inside instead.
  EXPECT_NEAR(innerSphere / double(kDraws), 0.125, 0.01);
  EXPECT_NEAR(innerCircle / double(kDraws), 0.25, 0.01);
  // A mean close to the centre shows that no direction is favoured.
  EXPECT_LT(glm::length(sphereMean / float(kDraws)), 0.01f);
  EXPECT_LT(glm::length(directionMean / float(kDraws)), 0.02f);
}

}  // namespace
}  // namespace engine
