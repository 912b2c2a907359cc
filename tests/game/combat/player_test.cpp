// The player: steering from the drag, weapons following the finger, the automatic turn
// towards the first dangerous target in growing spheres, and the circling move.
#include "game/combat/player.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/math/conventions.h"
#include "engine/physics/collider.h"
#include "game/combat/fps_hold_inputs_handler.h"
#include "game/combat/hit_target.h"
#include "game/combat/weapon.h"
#include "game/core/arena.h"
#include "tests/harness/harness.h"

namespace {

// Four steps make exactly 0.5 s, the fixture's turn delay, so a test can tell reaching the delay
// from passing it.
constexpr double kDt = 0.125;  // exact in binary: game times compare exactly

// The player is built inactive and a test calls wake when its settings are ready. Values copied at
// waking, such as the sensibility, must be in def before that; others can be changed later.
class PlayerTest : public testing_support::SceneTest {
 protected:
  // The provider is handed a pointer to def, which the fixture owns, so tests adjust the player by
  // writing to def directly.
  PlayerTest() {
    def->player.aimSensibility = 45;
    def->player.autoRotateFindRadius = 12;
    def->player.autoRotateDelay = 0.5f;
    def->player.autoRotateSpeed = 90;
    engine::GameObject* root = create("root");
    root->addComponent<CoreDefProvider>()->coreDef = def.get();
    object = create("player", &root->transform());
    object->setActive(false);  // authored fields are in place before the player wakes
    inputs = object->addComponent<FPSHoldInputsHandler>();
    weapon = object->addComponent<Weapon>();
    player = object->addComponent<Player>();
    player->inputsHandler = inputs;
    player->weapons = {weapon};
  }
  void wake() { object->setActive(true); }
  // The collider gives the search spheres something to hit. Its radius of 0.5 brings a target
  // within reach half a unit before its centre is.
  HitTarget* enemy(const glm::vec3& position, bool dangerous = true) {
    engine::GameObject* e = create("enemy");
    e->transform().setPosition(position);
    e->addComponent<engine::SphereCollider>()->setRadius(0.5f);
    auto* target = e->addComponent<HitTarget>();
    target->dangerous = dangerous;
    return target;
  }
  // Finger down for one frame, then lifted.
  void tap() {
    // No step follows the lift, so the player first sees the release in the caller's next step.
    // Frame counts after a tap start from there.
    inputs->InputDown({0, 0, 0});
    step(1, kDt);
    inputs->InputUp();
  }
  // Comes back in [0, 360), so a left turn of 45 reads as 315; tests that may land near the wrap
  // compare through deltaAngle.
  float yaw() const { return engine::quatToEuler(object->transform().rotation()).y; }

  std::unique_ptr<CoreDef> def = std::make_unique<CoreDef>();
  engine::GameObject* object = nullptr;
  FPSHoldInputsHandler* inputs = nullptr;
  Weapon* weapon = nullptr;
  Player* player = nullptr;
};

// The circling direction may be either way, so the angle is compared without its sign. The
// distance must stay 10 and the rotation must match exactly, because the move shifts the position
// alone.
TEST_F(PlayerTest, CreationCopiesTheSensibilityAndPicksACirclingDirection) {
  def->player.move = true;
  wake();
  EXPECT_EQ(inputs->sensibility, 45.0f);
  EXPECT_FALSE(player->Started);
  const glm::vec3 start{10, 0, 0};
  object->transform().setPosition(start);
  // Set after waking and still obeyed, so the speed is not one of the values copied at creation.
  def->player.moveRotationSpeed = 8;
  step(1, kDt);
  EXPECT_EQ(object->transform().position(), start) << "no circling before play starts";
  player->Started = true;
  const glm::quat rotation = object->transform().rotation();
  step(1, kDt);
  const glm::vec3 p = object->transform().position();
  EXPECT_NEAR(glm::length(p), 10.0f, 1e-4f);
  EXPECT_NEAR(std::fabs(engine::signedAngle(start, p, engine::kUp)), 1.0f, 1e-3f) << "8 deg/s for 0.125 s";
  EXPECT_EQ(object->transform().rotation(), rotation) << "circling keeps the orientation";
}

// The radius is measured in the ground plane, apart from the height. Facing the centre includes
// looking down at it: from height 2 at radius 10 that is about 11 degrees, and a level gaze would
// give a dot product near 0.98 and fail.
TEST_F(PlayerTest, SetupPlacesThePlayerOnTheArenaCircleFacingTheCentre) {
  def->player.startY = 2;
  wake();
  Arena* arena = create("arena")->addComponent<Arena>();
  arena->playerRotationRadius = 10;
  player->Setup(arena);
  const glm::vec3 p = object->transform().position();
  EXPECT_NEAR(std::hypot(p.x, p.z), 10.0f, 1e-4f);
  EXPECT_EQ(p.y, 2.0f);
  EXPECT_GT(glm::dot(object->transform().forward(), glm::normalize(-p)), 0.99999f);
}

// Two separate states are at work: whether the finger is down drives the weapons, and whether the
// handler is active decides if the drag sets the rotation.
TEST_F(PlayerTest, FingerDownSteersAndFiresOnlyWhileActive) {
  wake();
  inputs->SetActive(true);
  inputs->InputDown({0, 0, 0});
  inputs->InputMove({0, 0, 0});
  step(1, kDt);
  EXPECT_TRUE(weapon->IsShooting);
  EXPECT_NEAR(yaw(), 0.0f, 1e-3f);
  inputs->SetActive(false);
  object->transform().setEulerAngles({0, 30, 0});
  step(1, kDt);
  EXPECT_NEAR(yaw(), 30.0f, 1e-3f) << "an inactive handler does not steer";
  EXPECT_TRUE(weapon->IsShooting) << "but the weapons still fire";
  inputs->InputUp();
  step(1, kDt);
  EXPECT_FALSE(weapon->IsShooting);
}

// Forty steps are 5 s, ten times the delay, with a dangerous target well inside the find radius,
// so only the missing touch can hold the turn back.
TEST_F(PlayerTest, NoAutomaticTurnBeforeTheFirstTouch) {
  wake();
  enemy({5, 0, 5});
  step(40, kDt);
  EXPECT_NEAR(yaw(), 0.0f, 1e-3f);
}

// The delay has to be exceeded, not just reached: at exactly 0.5 s nothing moves yet, and the
// search comes one frame later. The target at (5, 0, 5) lies at yaw 45.
TEST_F(PlayerTest, OneAutomaticTurnPerReleaseOnceTheDelayHasPassed) {
  wake();
  inputs->SetActive(true);
  HitTarget* target = enemy({5, 0, 5});
  tap();
  for (int frame = 1; frame <= 4; ++frame) {  // 0.125 .. 0.5 s after the last frame down
    step(1, kDt);
    ASSERT_NEAR(yaw(), 0.0f, 1e-3f) << "frame " << frame;
  }
  step(1, kDt);
  EXPECT_NEAR(yaw(), 11.25f, 1e-2f) << "searched at 0.625 s, turned 90 deg/s for one frame";
  // Three more frames of 11.25 degrees reach 45; the fourth shows that the turn does not
  // overshoot.
  step(4, kDt);
  EXPECT_NEAR(yaw(), 45.0f, 1e-2f) << "the turn ends within a degree of the target";
  EXPECT_TRUE(inputs->IsActive());

  // The target now lies at yaw 315. The release has already been used for one search, so the
  // player ignores the change until the second tap.
  target->transform().setPosition({-5, 0, 5});
  step(20, kDt);
  EXPECT_NEAR(yaw(), 45.0f, 1e-2f) << "the next search waits for the next touch and release";
  tap();
  step(20, kDt);
  EXPECT_NEAR(engine::deltaAngle(yaw(), 315.0f), 0.0f, 1e-2f);
}

// With a find radius of 12 the spheres are 5 and 10. A target 13 away has its near side at 12.5,
// outside both. The harmless one at 4 sits in the first sphere and must not end the search before
// the second finds the dangerous one.
TEST_F(PlayerTest, SearchSpheresGrowBy5StrictlyBelowTheFindRadius) {
  struct Case {
    const char* name;
    glm::vec3 dangerous;
    bool harmlessInFront;  // a target that is not dangerous inside the first sphere
    float expectedYaw;
  };
  const Case cases[] = {
      {"the 10 sphere finds a target 9 away", {9, 0, 0}, false, 90},
      {"the 15 sphere is never queried with a find radius of 12", {13, 0, 0}, false, 0},
      {"a target that is not dangerous is passed over", {-9, 0, 0}, true, 270},
  };
  // At 90 degrees per frame even a half turn needs two frames, which fits easily in the ten steps
  // that also include the delay.
  def->player.autoRotateSpeed = 720;
  wake();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one player. The rotation is reset before SetActive because activating takes
    // the current rotation as the drag's target.
    object->transform().setRotation(engine::kIdentity);
    inputs->SetActive(true);
    std::vector<HitTarget*> targets{enemy(c.dangerous)};
    if (c.harmlessInFront) targets.push_back(enemy({0, 0, 4}, false));
    tap();
    step(10, kDt);
    EXPECT_NEAR(engine::deltaAngle(yaw(), c.expectedYaw), 0.0f, 1e-2f);
    // A target left behind could be found by the next case's search.
    for (HitTarget* t : targets) scene->destroyImmediate(&t->gameObject());
  }
}

// A find radius past the bound (refused at load, forced here) searches the bounded spheres
// only: with nothing in reach the frame ends, and a target inside the last sphere is found.
TEST_F(PlayerTest, TheSearchStopsAtItsLastSphereWhateverTheFindRadius) {
  // In steps of 5, a search out to this radius would need 200 million spheres within a single
  // frame.
  def->player.autoRotateFindRadius = 1e9f;
  def->player.autoRotateSpeed = 720;
  wake();
  inputs->SetActive(true);
  tap();
  step(10, kDt);
  EXPECT_NEAR(yaw(), 0.0f, 1e-3f) << "nothing found, and the frame ended";

  // Placed only after the first search came back empty; the second tap is what starts another one.
  enemy({Player::kMaxFindRadius - 10, 0, 0});
  inputs->SetActive(true);
  tap();
  step(10, kDt);
  EXPECT_NEAR(engine::deltaAngle(yaw(), 90.0f), 0.0f, 1e-2f);
}

// Covers both kinds of turn: one begun by the automatic search, which a finger stops, and one
// begun by LookAtTarget with true, which switches steering off until it is done.
TEST_F(PlayerTest, ATouchCancelsATurnUnlessInputsAreDisabled) {
  def->player.autoRotateSpeed = 45;  // 5.625 degrees per frame
  wake();
  inputs->SetActive(true);
  HitTarget* target = enemy({5, 0, 5});
  tap();
  // The turn starts on the fifth step, so after six it has gone about 11 degrees of 45 and is
  // surely still under way.
  step(6, kDt);
  const float turning = yaw();
  ASSERT_GT(turning, 1.0f);
  ASSERT_LT(turning, 44.0f);
  inputs->InputDown({0, 0, 0});
  inputs->InputMove({0, 0, 0});
  step(3, kDt);
  EXPECT_NEAR(yaw(), turning, 1e-2f) << "the finger holds the player where it was";
  inputs->InputUp();

  object->transform().setRotation(engine::kIdentity);
  player->LookAtTarget(&target->transform(), true);
  EXPECT_FALSE(inputs->IsActive());
  inputs->InputDown({0, 0, 0});
  step(1, kDt);
  EXPECT_NEAR(yaw(), 5.625f, 1e-2f) << "the turn goes on";
  EXPECT_TRUE(weapon->IsShooting);
  // With the step above this makes nine frames; eight cover 8 x 5.625 = 45 degrees and the last
  // leaves room for the turn to finish.
  step(8, kDt);
  EXPECT_NEAR(yaw(), 45.0f, 1e-2f);
  EXPECT_TRUE(inputs->IsActive()) << "steering comes back once the turn is done";
}

// One step at 10 degrees per second turns 1.25 of 45 degrees, so the target vanishes mid-turn.
// Steering must still come back, or the player would stay locked out of the controls.
TEST_F(PlayerTest, ALookTargetDestroyedMidTurnEndsTheTurn) {
  def->player.autoRotateSpeed = 10;
  wake();
  HitTarget* target = enemy({5, 0, 5});
  player->LookAtTarget(&target->transform(), true);
  step(1, kDt);
  scene->destroyImmediate(&target->gameObject());
  const float stopped = yaw();
  step(2, kDt);
  // Compared exactly, since after the target is gone nothing may touch the rotation.
  EXPECT_EQ(yaw(), stopped);
  EXPECT_TRUE(inputs->IsActive());
}

}  // namespace
