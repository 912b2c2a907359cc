// The props generator: tries spread over the ring, the safe lane left free, heights and
// whole-degree rotations, and clearing the old props.
#include "game/swarm/props_generator.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

#include "engine/core/content.h"
#include "engine/core/game_object.h"
#include "engine/math/conventions.h"
#include "engine/math/random.h"
#include "tests/harness/harness.h"

namespace {

// Generation is triggered by activating the generator's object, so tests set every field first,
// call setActive(true), and then inspect the children it made.
class PropsTest : public testing_support::SceneTest {
 protected:
  PropsTest() : library(tmp.path()) {
    engine::Random::seed(11);
    prop = library.createTemplate("Rock");
  }

  // A generator at (10, 1, -4), created inactive so its fields are in place when it wakes.
  PropsGenerator* makeGenerator(int count, float laneRadius, float laneWidth) {
    engine::GameObject* object = create("Props");
    object->setActive(false);
    object->transform().setPosition(kCenter);
    // A leftover child that generation has to clear; it would show up in the names or in the child
    // counts.
    create("Old", &object->transform());
    auto* generator = object->addComponent<PropsGenerator>();
    generator->toGenerate = prop;
    generator->count = count;
    generator->randomRadiusMin = 5;
    generator->randomRadiusMax = 20;
    generator->randomHeight = 3;
    generator->safeZoneRadius = laneRadius;
    generator->safeZoneWidth = laneWidth;
    return generator;
  }

  // Distance from the centre in the horizontal plane only, so the random height does not affect
  // the ring checks.
  static float ringRadius(const engine::Transform& t) {
    const glm::vec3 d = t.position() - kCenter;
    return glm::length(glm::vec2(d.x, d.z));
  }

  // Off the origin on every axis, so that mixing up local and world positions would break the ring
  // and height checks.
  static constexpr glm::vec3 kCenter{10, 1, -4};
  // Must stay declared before library: members are initialised in declaration order and the
  // library is built from this folder's path.
  testing_support::TempDir tmp;
  engine::ContentLibrary library;
  engine::GameObject* prop = nullptr;
};

TEST_F(PropsTest, PropsFillTheRingAroundTheSafeLane) {
  PropsGenerator* generator = makeGenerator(300, 10, 4);
  generator->gameObject().setActive(true);
  const auto& children = generator->transform().children();
  EXPECT_GT(children.size(), 200u);
  // The lane spans radii 8 to 12, an area share of (144 - 64) / 375, so about 64 of the 300 tries
  // are dropped and some 236 props remain.
  EXPECT_LT(children.size(), 300u) << "tries in the lane are not retried";
  int inner = 0;
  for (engine::Transform* child : children) {
    EXPECT_EQ(child->gameObject().name().find("Old"), std::string::npos) << "old children cleared";
    const float r = ringRadius(*child);
    EXPECT_GE(r, 5 - 1e-3f);
    EXPECT_LE(r, 20 + 1e-3f);
    EXPECT_TRUE(r < 8 + 1e-3f || r > 12 - 1e-3f) << r;
    const float h = child->position().y - kCenter.y;
    EXPECT_GE(h, -1e-4f);
    EXPECT_LE(h, 3 + 1e-4f);
    EXPECT_EQ(child->rotation(), engine::kIdentity) << "no rotation flag set";
    inner += r < 8;
  }
  // Even over the area: the inner band (5..8) holds about 39/375 of the ring.
  EXPECT_NEAR(static_cast<float>(inner) / 300.0f, 39.0f / 375.0f, 0.05f);
}

TEST_F(PropsTest, LaneWidthDecidesHowManyTriesCreateAProp) {
  struct Case {
    int count;
    float laneRadius, laneWidth;
    int made;
  };
  // Half the width lies on each side of the lane radius: 12 with width 40 reaches from -8 to 32
  // and swallows the ring from 5 to 20.
  const Case cases[] = {
      {0, 10, 4, 0},    // nothing to try: the old children are cleared all the same
      {50, 12, 40, 0},  // the lane covers the whole ring
      {50, 12, 0, 50},  // a lane of no width
  };
  for (const Case& c : cases) {
    PropsGenerator* generator = makeGenerator(c.count, c.laneRadius, c.laneWidth);
    generator->gameObject().setActive(true);
    EXPECT_EQ(generator->transform().childCount(), c.made) << "count " << c.count << " width " << c.laneWidth;
  }
}

TEST_F(PropsTest, RotationFlagsDrawWholeDegrees) {
  // A lane of zero radius and width rejects nothing in the ring, so all 40 tries become props.
  PropsGenerator* generator = makeGenerator(40, 0, 0);
  generator->randomYRotation = true;
  generator->gameObject().setActive(true);
  ASSERT_EQ(generator->transform().childCount(), 40);
  bool turned = false;
  for (engine::Transform* child : generator->transform().children()) {
    const glm::vec3 euler = engine::quatToEuler(child->rotation());
    EXPECT_NEAR(euler.x, 0, 1e-3f);
    EXPECT_NEAR(euler.z, 0, 1e-3f);
    // The angle goes through a quaternion and back, hence the tolerance around the whole degree.
    EXPECT_NEAR(euler.y, std::round(euler.y), 2e-3f) << euler.y;
    turned |= euler.y > 1;
  }
  // Unrotated props would also pass the whole-degree check, so at least one must have turned.
  EXPECT_TRUE(turned);
}

// Regenerates from a frame callback, as content bound to Generate would.
class Regenerator : public engine::Component {
 public:
  PropsGenerator* generator = nullptr;
  void update() override {
    if (generator) generator->Generate();
    // Cleared after the first call, so later frames do not generate again.
    generator = nullptr;
  }
};

TEST_F(PropsTest, GeneratingDuringPlayReplacesThePropsAtTheEndOfTheFrame) {
  PropsGenerator* generator = makeGenerator(20, 0, 0);
  generator->gameObject().setActive(true);
  // Held as Ref handles because these objects are destroyed during the step; a Ref then tests
  // false, where a raw pointer would dangle.
  std::vector<engine::Ref<engine::Transform>> first(generator->transform().children().begin(),
                                                    generator->transform().children().end());
  create("Regenerator")->addComponent<Regenerator>()->generator = generator;
  step();
  for (const auto& old : first) EXPECT_FALSE(old);
  EXPECT_EQ(generator->transform().childCount(), 20);
}

}  // namespace
