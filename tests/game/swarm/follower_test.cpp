// The waypoint follower: closing in, breadcrumbs dropped at squared distances, the path
// traced instead of cut, consumption of the oldest breadcrumb, and the pool reset.
#include "game/swarm/follower_exact.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "tests/harness/harness.h"

namespace {

// Serves both as the scene's fixed physics step and as the frame length passed to step(), so one
// tick() advances one physics step.
constexpr double kStep = 0.02;

// A follower chasing a bare transform, with no swarm around it. Tests place the target by hand,
// advance with tick(), then read the follower's position and its breadcrumb list directly.
class FollowerTest : public testing_support::SceneTest {
 protected:
  FollowerTest() {
    scene->clock().fixedDeltaTime = kStep;
    engine::GameObject* holder = create("Arena");
    // The target sits under a holder so that a breadcrumb has a parent to record, which the first
    // test compares with the target's parent.
    targetObject = create("Head", &holder->transform());
    follower = create("Part")->addComponent<FollowerExact>();
    follower->target = &targetObject->transform();
    // Positional, so the order must match the struct. minDist is a squared reach: 0.04 means 0.2
    // units.
    follower->conf = {0.5f, 5, 2, 0.04f, 1, 0.1f};  // delta, speedMax, ratio, minDist, targetMinDist, smooth
  }

  void tick(int count = 1) { step(count, kStep); }
  glm::vec3 position() const { return follower->transform().position(); }

  engine::GameObject* targetObject = nullptr;
  FollowerExact* follower = nullptr;
};

TEST_F(FollowerTest, ClosesInAtMostAtSpeedMaxThenHoldsStillBehindAStillTarget) {
  targetObject->transform().setPosition({0, 0, 5});
  glm::vec3 last = position();
  int steps = 0;
  // Closing from 5 units to within 1 at 5 units per second takes at least 40 steps; the cap of 200
  // ends the loop if the follower never gets on track.
  while (!follower->onTrack && steps < 200) {
    tick();
    ++steps;
    // At most 5 * 0.02 = 0.1 units per step, plus float slack.
    EXPECT_LE(glm::distance(position(), last), 5 * kStep + 1e-4) << "step " << steps;
    last = position();
  }
  ASSERT_TRUE(follower->onTrack);
  EXPECT_LE(glm::distance(position(), glm::vec3(0, 0, 5)), 1.0f + 1e-5f);
  EXPECT_TRUE(follower->wayPoints.empty()) << "the first breadcrumb comes with the next step";

  tick();
  ASSERT_EQ(follower->wayPoints.size(), 1u);
  EXPECT_EQ(follower->wayPoints[0].worldPos(), glm::vec3(0, 0, 5));
  EXPECT_EQ(follower->wayPoints[0].parent(), targetObject->transform().parent());
  const glm::vec3 held = position();
  tick(50);
  EXPECT_EQ(position(), held) << "no path surplus: no move";
  EXPECT_EQ(follower->wayPoints.size(), 1u) << "the last breadcrumb is never consumed";
}

TEST_F(FollowerTest, TracesACircleInsteadOfCuttingItsChord) {
  constexpr float kRadius = 5;
  targetObject->transform().setPosition({kRadius, 0, 0});
  follower->transform().setPosition({kRadius, 0, 0});
  float angle = 0;
  float worst = 0;
  for (int i = 0; i < 400; ++i) {
    angle += 0.01f;  // 2.5 units per second along the circle
    targetObject->transform().setPosition({kRadius * std::cos(angle), 0, kRadius * std::sin(angle)});
    tick();
    // The first 101 steps are left out so that the start from rest does not count towards the
    // worst deviation.
    if (i > 100) worst = std::max(worst, std::abs(glm::length(position()) - kRadius));
    for (std::size_t w = 1; w < follower->wayPoints.size(); ++w)
      ASSERT_GE(glm::distance(follower->wayPoints[w - 1].worldPos(), follower->wayPoints[w].worldPos()), 0.5f - 1e-4f);
  }
  // Tight enough to tell tracing from pursuit: heading straight at a target 2.25 units away would
  // settle on a radius of about sqrt(25 - 5.06) = 4.47, half a unit inside.
  EXPECT_LT(worst, 0.05f) << "stays on the circle";
  const float lag = glm::distance(position(), targetObject->transform().position());
  // About targetMinDist + speed / speedPerDistRatio of path, plus the stretch past the
  // newest breadcrumb.
  EXPECT_GT(lag, 1.0f) << "trails its target";
  // With these settings the path part is 1 + 2.5 / 2 = 2.25 units; the rest of the allowance
  // covers the stretch past the newest breadcrumb.
  EXPECT_LT(lag, 3.5f);
}

TEST_F(FollowerTest, ConsumesTheOldestBreadcrumbOnlyWithinReachAndNeverTheLast) {
  // A surplus of about 5 units gives 0.05 units per second, or 0.001 per step, so the gap of 0.21
  // cannot shrink below the 0.2 reach during the tick.
  follower->conf.speedPerDistRatio = 0.01f;  // too slow to close a gap within a step
  struct Case {
    float gap;      // from the follower to the oldest breadcrumb
    int crumbs;     // breadcrumbs before the step
    int remaining;  // after the step
  };
  // The gaps straddle the squared reach: 0.19 gives 0.0361, under 0.04, and 0.21 gives 0.0441,
  // over it. The third case stands exactly on its only breadcrumb.
  const Case cases[] = {{0.19f, 2, 1}, {0.21f, 2, 2}, {0.0f, 1, 1}};
  for (const Case& c : cases) {
    // Starts each case already on the path, so the step exercises breadcrumb consumption and not
    // the initial approach.
    follower->onTrack = true;
    follower->wayPoints.clear();
    follower->currentSpeed = glm::vec3(0.0f);
    follower->transform().setPosition({0, 0, 0});
    follower->wayPoints.emplace_back(nullptr, glm::vec3(c.gap, 0, 0));
    if (c.crumbs == 2) follower->wayPoints.emplace_back(nullptr, glm::vec3(6, 0, 0));
    // With the target on the newest breadcrumb the step has no reason to drop another, so a change
    // in the count comes from consumption.
    targetObject->transform().setPosition(follower->wayPoints.back().worldPos());
    if (c.crumbs == 1) follower->conf.targetMinDist = -10;  // a surplus to move with
    tick();
    EXPECT_EQ(static_cast<int>(follower->wayPoints.size()), c.remaining) << "gap " << c.gap;
    // Restores the constructor's value, which the negative distance would otherwise carry into a
    // later case.
    follower->conf.targetMinDist = 1;
  }
}

// With a consumption distance of 0 (refused at load, forced here) the smoothing may stop a
// float step short of the breadcrumb and never consume it: the step ends all the same.
TEST_F(FollowerTest, AMoveThatMakesNoProgressEndsTheStep) {
  follower->conf.waypointMinDist = 0;
  follower->conf.smoothTime = 0.12f;     // as shipped: the smoothing stalls 1 ulp short of 0.3
  follower->conf.targetMinDist = -1000;  // a large surplus: a budget no stalled move spends
  follower->onTrack = true;
  follower->transform().setPosition({0, 0, 0});
  follower->wayPoints.emplace_back(nullptr, glm::vec3(0.3f, 0, 0));
  follower->wayPoints.emplace_back(nullptr, glm::vec3(6, 0, 0));
  targetObject->transform().setPosition({6, 0, 0});
  for (int i = 0; i < 200; ++i) tick();
  EXPECT_LE(follower->wayPoints.size(), 2u);
  EXPECT_LT(glm::distance(position(), glm::vec3(0.3f, 0, 0)), 1e-3f) << "it closed in on the breadcrumb";
}

TEST_F(FollowerTest, ARetargetedFollowerWalksTheOldPathFirstAndAResetStartsOver) {
  targetObject->transform().setPosition({0, 0, 0});
  follower->transform().setPosition({0, 0, 0});
  for (int i = 0; i < 50; ++i) {
    targetObject->transform().setPosition({0, 0, 0.05f * i});
    tick();
  }
  const std::size_t crumbs = follower->wayPoints.size();
  ASSERT_GE(crumbs, 2u);
  engine::GameObject* other = create("Other");
  other->transform().setPosition({10, 0, 0});
  follower->target = &other->transform();
  tick();
  EXPECT_TRUE(follower->onTrack);
  // The step may consume one breadcrumb. The assertion of at least two above also keeps this
  // unsigned subtraction from wrapping.
  EXPECT_GE(follower->wayPoints.size(), crumbs - 1) << "the old path is kept";
  EXPECT_LT(position().x, 1.0f) << "still on the old path";

  // Releasing leaves the path state as it was; it is OnReset that clears it, so a reused follower
  // depends on that call.
  follower->OnRelease();
  EXPECT_TRUE(follower->onTrack);
  follower->OnReset();
  EXPECT_FALSE(follower->onTrack);
  EXPECT_TRUE(follower->wayPoints.empty());
}

}  // namespace
