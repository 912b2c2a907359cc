// Exact sphere tests against each shape kind: analytic first contacts, and random sweeps
// checked against a sampled distance to the shape.
#include "engine/physics/narrow_phase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/math/conventions.h"
#include "engine/math/random.h"

namespace {

using engine::Shape;
using glm::vec3;

// The tables below share these three shapes. The cube is given by half extents, so it spans -1 to
// 1 on each axis. The capsule's two points are the ends of its inner segment, and the radius of
// 0.5 carries its tips to y = 1.5 and -1.5. The expected numbers are worked out from these sizes,
// so changing one means recomputing its rows.
const Shape kSphere = engine::SphereShape{vec3(0.0f), 1.0f};
const Shape kCube = engine::BoxShape{vec3(0.0f), glm::mat3(1.0f), vec3(1.0f)};
const Shape kCapsule = engine::CapsuleShape{vec3(0, -1, 0), vec3(0, 1, 0), 0.5f};

// Bounds the length of the difference, not each component. EXPECT_NEAR prints just that length on
// failure, so the actual vector is added to the message.
void expectNear(const vec3& actual, const vec3& expected, const char* what) {
  EXPECT_NEAR(glm::length(actual - expected), 0.0f, 1e-4f)
      << what << " (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

TEST(NarrowPhaseTest, OverlapHitsMissesAndGrazes) {
  struct Case {
    const char* name;
    const Shape* shape;
    vec3 center;
    float radius;
    bool overlaps;
  };
  // Near the cube's corner the gap is diagonal: from 1.28 it is 0.28 * sqrt(3) = 0.485, within the
  // radius of 0.5, while from 1.3 it is 0.52 and misses, although 0.3 along any one axis would
  // pass. The diagonal capsule row does the same for a round cap: an offset of (0.72, 0.72) from
  // the segment's end is 1.018 long, over the summed radii of 1.
  const Case cases[] = {
      {"sphere hit", &kSphere, {1.4f, 0, 0}, 0.5f, true},
      {"sphere graze inside", &kSphere, {1.4999f, 0, 0}, 0.5f, true},
      {"sphere graze outside", &kSphere, {1.5001f, 0, 0}, 0.5f, false},
      {"box face", &kCube, {0, 1.4999f, 0.9f}, 0.5f, true},
      {"box beside face", &kCube, {0, 1.5001f, 0.9f}, 0.5f, false},
      {"box near corner inside", &kCube, {1.28f, 1.28f, 1.28f}, 0.5f, true},
      {"box near corner outside", &kCube, {1.3f, 1.3f, 1.3f}, 0.5f, false},
      {"box centre inside", &kCube, {0.2f, 0, 0}, 0.1f, true},
      {"capsule side", &kCapsule, {0.9999f, 0.5f, 0}, 0.5f, true},
      {"capsule beside side", &kCapsule, {1.0001f, 0.5f, 0}, 0.5f, false},
      {"capsule cap", &kCapsule, {0, 1.9999f, 0}, 0.5f, true},
      {"capsule past cap", &kCapsule, {0, 2.0001f, 0}, 0.5f, false},
      {"capsule cap diagonal outside", &kCapsule, {0.72f, 1.72f, 0}, 0.5f, false},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::overlapsSphere(*c.shape, c.center, c.radius), c.overlaps) << c.name;
}

TEST(NarrowPhaseTest, SweepsFindTheAnalyticFirstContact) {
  const float edge = std::sqrt(0.07f);  // corner case: (x + 1)^2 + 0.3^2 + 0.3^2 = 0.5^2
  const float cap = std::sqrt(0.91f);   // off-axis cap: 0.3^2 + (y - 1)^2 = 1
  struct Case {
    const char* name;
    const Shape* shape;
    vec3 origin;
    vec3 direction;
    float radius;
    float distance;
    vec3 point;
    vec3 normal;
  };
  // The distance is where the sphere's centre stops. At the box edge the centre passes 0.3 above
  // the top face, so contact comes sqrt(0.25 - 0.09) = 0.4 before the face: the centre is at x =
  // -1.4, the distance 3.6 and the normal (-0.4, 0.3) / 0.5. Off the capsule's axis both radii are
  // 0.5, so the contact point lies halfway between the segment's end (0, 1, 0) and the centre
  // (0.3, 1 + cap, 0).
  const Case cases[] = {
      {"sphere head on", &kSphere, {-10, 0, 0}, {1, 0, 0}, 0.5f, 8.5f, {-1, 0, 0}, {-1, 0, 0}},
      {"sphere off centre",
       &kSphere,
       {-10, 1, 0},
       {1, 0, 0},
       0.5f,
       10.0f - std::sqrt(1.25f),
       vec3(-std::sqrt(1.25f), 1, 0) / 1.5f,
       vec3(-std::sqrt(1.25f), 1, 0) / 1.5f},
      {"ray on sphere", &kSphere, {0, 0, 5}, {0, 0, -1}, 0.0f, 4.0f, {0, 0, 1}, {0, 0, 1}},
      {"box face", &kCube, {-5, 0.5f, 0}, {1, 0, 0}, 0.5f, 3.5f, {-1, 0.5f, 0}, {-1, 0, 0}},
      {"box edge", &kCube, {-5, 1.3f, 0}, {1, 0, 0}, 0.5f, 3.6f, {-1, 1, 0}, {-0.8f, 0.6f, 0}},
      {"box corner",
       &kCube,
       {-5, 1.3f, 1.3f},
       {1, 0, 0},
       0.5f,
       4.0f - edge,
       {-1, 1, 1},
       vec3(-edge, 0.3f, 0.3f) / 0.5f},
      {"ray on box", &kCube, {0.5f, -6, 0.2f}, {0, 1, 0}, 0.0f, 5.0f, {0.5f, -1, 0.2f}, {0, -1, 0}},
      {"capsule side", &kCapsule, {-5, 0, 0}, {1, 0, 0}, 0.5f, 4.0f, {-0.5f, 0, 0}, {-1, 0, 0}},
      {"capsule cap", &kCapsule, {0, 5, 0}, {0, -1, 0}, 0.5f, 3.0f, {0, 1.5f, 0}, {0, 1, 0}},
      {"capsule cap off axis",
       &kCapsule,
       {0.3f, 5, 0},
       {0, -1, 0},
       0.5f,
       4.0f - cap,
       vec3(0.15f, 1 + cap / 2, 0),
       vec3(0.3f, cap, 0)},
  };
  for (const Case& c : cases) {
    engine::Contact contact{};
    // A miss ends the test here, because the contact's fields mean something only after a hit.
    ASSERT_TRUE(engine::sweepSphere(*c.shape, {c.origin, c.direction, c.radius, engine::kInfinity}, contact)) << c.name;
    EXPECT_NEAR(contact.distance, c.distance, 1e-4f) << c.name;
    expectNear(contact.point, c.point, c.name);
    expectNear(contact.normal, c.normal, c.name);
  }
}

TEST(NarrowPhaseTest, SweepsMissWhatTheyOnlyPass) {
  struct Case {
    const char* name;
    const Shape* shape;
    vec3 origin;
    vec3 direction;
    float maxDistance;
  };
  // The box rows tell a rounded sweep from a plain cast against the cube grown by 0.5. With 0.4 of
  // offset on two axes the line runs 0.57 from the edge and misses, though it enters the grown
  // cube. With 0.4 on one axis contact comes at 4 - 0.3 = 3.7, past the limit of 3.65, where the
  // grown cube would report 3.5.
  const Case cases[] = {
      {"sphere behind", &kSphere, {-10, 0, 0}, {-1, 0, 0}, engine::kInfinity},
      {"sphere too far", &kSphere, {-10, 0, 0}, {1, 0, 0}, 8.49f},
      {"sphere graze", &kSphere, {-10, 1.5001f, 0}, {1, 0, 0}, engine::kInfinity},
      {"box corner region", &kCube, {-5, 1.4f, 1.4f}, {1, 0, 0}, engine::kInfinity},
      {"box edge region", &kCube, {-5, 1.4f, 0}, {1, 0, 0}, 3.65f},
      {"box graze face", &kCube, {-5, 1.5001f, 0}, {1, 0, 0}, engine::kInfinity},
      {"capsule graze side", &kCapsule, {-5, 0, 1.0001f}, {1, 0, 0}, engine::kInfinity},
      {"capsule past cap", &kCapsule, {-5, 2.0001f, 0}, {1, 0, 0}, engine::kInfinity},
  };
  for (const Case& c : cases) {
    engine::Contact contact{};
    EXPECT_FALSE(engine::sweepSphere(*c.shape, {c.origin, c.direction, 0.5f, c.maxDistance}, contact)) << c.name;
  }
}

TEST(NarrowPhaseTest, AStartOverlapIsAContactAtDistanceZero) {
  struct Case {
    const char* name;
    const Shape* shape;
    vec3 origin;
    vec3 point;
    vec3 normal;
  };
  // Outside the shape, the normal points from the closest point to the sphere's centre, whatever
  // the sweep direction. A centre inside the box is its own closest point and gives no such
  // direction, so the normal is the reverse of the sweep: (-1, 0, 0), even though the nearest face
  // is the one at +x.
  const Case cases[] = {
      {"touching a sphere", &kSphere, {0, 1.3f, 0}, {0, 1, 0}, {0, 1, 0}},
      {"inside a box", &kCube, {0.5f, 0, 0}, {0.5f, 0, 0}, {-1, 0, 0}},
      {"beside a box", &kCube, {0, 0, -1.25f}, {0, 0, -1}, {0, 0, -1}},
      {"beside a capsule", &kCapsule, {0.8f, 0.5f, 0}, {0.5f, 0.5f, 0}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    engine::Contact contact{};
    ASSERT_TRUE(engine::sweepSphere(*c.shape, {c.origin, {1, 0, 0}, 0.5f, 10.0f}, contact)) << c.name;
    EXPECT_EQ(contact.distance, 0.0f) << c.name;
    expectNear(contact.point, c.point, c.name);
    expectNear(contact.normal, c.normal, c.name);
  }
}

// Distance from a point to the solid shape, from the closest point alone: the reference the
// sweeps are checked against.
float distanceTo(const Shape& shape, const vec3& p) { return glm::length(p - engine::closestPoint(shape, p)); }

Shape randomShape(engine::RandomGenerator& rng) {
  const vec3 center(rng.range(-2.0f, 2.0f), rng.range(-2.0f, 2.0f), rng.range(-2.0f, 2.0f));
  const glm::quat q = glm::normalize(
      glm::quat(rng.range(-1.0f, 1.0f), rng.range(-1.0f, 1.0f), rng.range(-1.0f, 1.0f), rng.range(-1.0f, 1.0f)));
  switch (rng.range(0, 3)) {
    case 0:
      return engine::SphereShape{center, rng.range(0.1f, 2.0f)};
    case 1:
      return engine::BoxShape{center, glm::mat3_cast(q),
                              vec3(rng.range(0.05f, 2.0f), rng.range(0.05f, 2.0f), rng.range(0.05f, 2.0f))};
    default: {
      // The axis may come out with almost no length, which leaves a capsule that is nearly a
      // sphere.
      const vec3 half = q * vec3(0, rng.range(0.0f, 2.0f), 0);
      return engine::CapsuleShape{center - half, center + half, rng.range(0.1f, 1.5f)};
    }
  }
}

TEST(NarrowPhaseTest, RandomSweepsAgreeWithTheSampledDistance) {
  // The fixed seed makes a failing case number reproducible.
  engine::RandomGenerator rng(7);
  constexpr float kTolerance = 1e-4f;
  constexpr float kStep = 0.004f;
  int hits = 0;
  for (int n = 0; n < 600; ++n) {
    const Shape shape = randomShape(rng);
    // One case in five is a plain ray, with radius zero.
    const float radius = n % 5 == 0 ? 0.0f : rng.range(0.05f, 1.0f);
    const vec3 origin = rng.onUnitSphere() * rng.range(0.5f, 8.0f);
    // Aim near the shape so that hits, misses and grazes all come up.
    const vec3 aim = rng.insideUnitSphere() * 3.0f;
    const vec3 direction = glm::normalize(aim - origin);
    const float maxDistance = 16.0f;
    engine::Contact contact{};
    const bool hit = engine::sweepSphere(shape, {origin, direction, radius, maxDistance}, contact);
    const float end = hit ? contact.distance : maxDistance;
    // Walks the path up to just short of the reported contact, or over the full 16 units after a
    // miss. The direction has unit length, so the distance to the shape changes by at most kStep
    // between two samples, and a swept sphere cannot sink deep into the shape unnoticed between
    // them.
    for (float t = 0.0f; t < end - kTolerance; t += kStep)
      ASSERT_GT(distanceTo(shape, origin + t * direction) - radius, -kTolerance)
          << "case " << n << ": the sphere overlaps at " << t << " before the reported " << end;
    if (!hit) continue;
    ++hits;
    const vec3 at = origin + contact.distance * direction;
    const float gap = distanceTo(shape, at) - radius;
    // A sweep that travelled must end exactly touching. One that started in overlap may be any
    // depth inside, so there the gap has an upper bound only.
    if (contact.distance > 0.0f) {
      EXPECT_NEAR(gap, 0.0f, kTolerance) << "case " << n << ": touching at the contact";
    } else {
      EXPECT_LE(gap, kTolerance) << "case " << n;
    }
    EXPECT_NEAR(glm::length(contact.point - engine::closestPoint(shape, at)), 0.0f, 1e-3f) << "case " << n;
    EXPECT_NEAR(glm::length(contact.normal), 1.0f, 1e-4f) << "case " << n;
    // With radius zero, or a centre already inside the shape, the centre and the contact point
    // coincide and there is no direction to compare the normal with.
    if (contact.distance > 0.0f && radius > 0.0f) {
      EXPECT_GT(glm::dot(contact.normal, glm::normalize(at - contact.point)), 0.999f) << "case " << n;
    }
  }
  EXPECT_GT(hits, 100) << "the cases exercise hits";
  EXPECT_LT(hits, 550) << "the cases exercise misses";
}

}  // namespace
