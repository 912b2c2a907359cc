// The target mover: keep-distance, the height band with its near-target ceiling, the weave
// and its direction draws.
#include "game/swarm/move_to_target.h"

#include <glm/geometric.hpp>

#include "engine/math/random.h"
#include "game/combat/player.h"
#include "tests/harness/harness.h"

namespace {

// Movers are checked against an inactive player that only supplies a position. It stands at height
// 20, so a mover placed at the same height approaches along a horizontal line and distances change
// by whole steps.
class MoveToTargetTest : public testing_support::SceneTest {
 protected:
  MoveToTargetTest() {
    // A fixed seed keeps the random weave directions the same from run to run.
    engine::Random::seed(3);
    engine::GameObject* targetObject = create("Player");
    targetObject->setActive(false);
    target = targetObject->addComponent<Player>();
    target->transform().setPosition({0, 20, 0});
  }

  // A started mover with no weave and a height band that never binds.
  MoveToTarget* makeMover(glm::vec3 position) {
    auto* mover = create("Mover")->addComponent<MoveToTarget>();
    mover->transform().setPosition(position);
    mover->moveToTargetSpeed = 5;
    mover->yMin = -1000;
    mover->yMax = 1000;
    mover->SetTarget(target);
    // Starts the mover without Go(), which would take a step at once and shift the start position
    // the tests rely on.
    mover->SetStarted(true);
    return mover;
  }
  float distance(const MoveToTarget* mover) const {
    return glm::distance(mover->transform().position(), target->transform().position());
  }

  Player* target = nullptr;
};

TEST_F(MoveToTargetTest, KeepDistanceBacksAwayAtOrInsideIt) {
  struct Case {
    float keep, start, expected;
  };
  // speed 5, one 0.1 s frame: a step of 0.5 units
  const Case cases[] = {{20, 20.0f, 20.5f}, {20, 20.1f, 19.6f}, {0, 3.0f, 2.5f}};
  for (const Case& c : cases) {
    MoveToTarget* mover = makeMover({0, 20, c.start});
    mover->keepDistanceToTarget = c.keep;
    step(1, 0.1);
    EXPECT_NEAR(distance(mover), c.expected, 1e-4f) << "keep " << c.keep << " from " << c.start;
    scene->destroyImmediate(&mover->gameObject());
  }
  MoveToTarget* mover = makeMover({0, 20, 40});
  mover->keepDistanceToTarget = 20;
  // Covering the 20 units from 40 to 20 takes 4 of the 10 seconds; the rest is spent alternating
  // around the keep distance, never off by more than one 0.5 step.
  stepFor(10, 0.1);
  EXPECT_NEAR(distance(mover), 20, 0.5f + 1e-4f) << "hovers around the keep distance";
}

TEST_F(MoveToTargetTest, HeightStaysInTheBandAndAClampRedrawsTheWeaveDirection) {
  struct Case {
    float startY, startZ, expectedY;
  };
  // band [10, 100], 30 near the target (within 50)
  const Case cases[] = {{0, 200, 10}, {150, 200, 100}, {60, 20, 30}, {50, 200, 50}};
  for (const Case& c : cases) {
    MoveToTarget* mover = makeMover({0, c.startY, c.startZ});
    // Without approach speed, a change in height can only come from the clamp.
    mover->moveToTargetSpeed = 0;
    mover->yMin = 10;
    mover->yMax = 100;
    mover->nearTargetRadius = 50;
    mover->yMaxNearTarget = 30;
    mover->randomLateralDir = true;
    // makeMover called SetTarget before randomLateralDir was set, so it is called again to draw a
    // direction with the flag on.
    mover->SetTarget(target);
    const glm::vec3 before = mover->lateralDir;
    // Taken before the step, because the direction is checked against the line from the unclamped
    // position.
    const glm::vec3 toTarget = target->transform().position() - mover->transform().position();
    step(1, 0.1);
    EXPECT_FLOAT_EQ(mover->transform().position().y, c.expectedY) << "from y " << c.startY;
    const bool clamped = c.expectedY != c.startY;
    EXPECT_EQ(mover->lateralDir != before, clamped) << "from y " << c.startY;
    EXPECT_NEAR(glm::dot(mover->lateralDir, glm::normalize(toTarget)), 0.0f, 1e-4f) << "perpendicular to the line";
    scene->destroyImmediate(&mover->gameObject());
  }
}

TEST_F(MoveToTargetTest, AuthoredWeaveFlipsEveryPeriod) {
  MoveToTarget* mover = makeMover({0, 20, 100});
  mover->moveToTargetSpeed = 0;
  mover->lateralSpeed = 2;
  // Falls between the fourth frame (0.4 s) and the fifth (0.5 s), so rounding in the summed frame
  // times cannot move the flip to another frame.
  mover->lateralChangeDirDuration = 0.45f;
  mover->lateralDir = {1, 0, 0};
  mover->lateralSpeedCurve = engine::Curve::constant(1);
  step(5, 0.1);  // the fifth step ends the first period, with the old direction
  // Five frames at 2 units per second: 5 * 0.2 = 1.0. The next five run the other way and bring x
  // back to 0.
  EXPECT_NEAR(mover->transform().position().x, 1.0f, 1e-4f);
  EXPECT_EQ(mover->lateralDir, glm::vec3(-1, 0, 0));
  step(5, 0.1);
  EXPECT_NEAR(mover->transform().position().x, 0.0f, 1e-4f);
  EXPECT_EQ(mover->lateralDir, glm::vec3(1, 0, 0));
}

TEST_F(MoveToTargetTest, NoWeaveLeavesTheDirectionAlone) {
  MoveToTarget* mover = makeMover({0, 20, 100});
  mover->randomLateralDir = true;
  mover->SetTarget(target);
  const glm::vec3 drawn = mover->lateralDir;
  EXPECT_NEAR(glm::length(drawn), 1.0f, 1e-4f) << "a horizontal line gives a unit side vector";
  step(30, 0.1);
  EXPECT_EQ(mover->lateralDir, drawn);
}

TEST_F(MoveToTargetTest, SetTargetFacesTheTargetAndGoStepsAtOnce) {
  // Gives the clock a last frame time of 0.1 s before the mover exists; Go() uses it for its
  // immediate step of 5 * 0.1 = 0.5 units.
  step(1, 0.1);
  // Built by hand because makeMover already starts its movers, and this test needs to see the
  // state before Go().
  auto* mover = create("Mover")->addComponent<MoveToTarget>();
  mover->transform().setPosition({0, 20, 10});
  mover->moveToTargetSpeed = 5;
  mover->SetTarget(target);
  EXPECT_EQ(mover->Target(), target);
  EXPECT_NEAR(glm::dot(mover->transform().forward(), glm::vec3(0, 0, -1)), 1.0f, 1e-5f);
  EXPECT_FALSE(mover->Started());
  mover->Go();
  EXPECT_TRUE(mover->Started());
  EXPECT_NEAR(distance(mover), 9.5f, 1e-4f) << "one step of the last frame time";
  // Destroys the target while the mover is still started, so the next frame has to cope with a
  // target that is gone.
  scene->destroyImmediate(&target->gameObject());
  step(1, 0.1);
  EXPECT_NEAR(mover->transform().position().z, 9.5f, 1e-4f) << "no target, no step";
}

}  // namespace
