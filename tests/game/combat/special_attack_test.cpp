// The special attack: dangerous targets picked in cast order, bullets launched near the
// launch position, homing in physics steps, one hit each, gone a second after it.
#include "game/combat/special_attack.h"

#include <glm/geometric.hpp>
#include <vector>

#include "engine/core/content.h"
#include "engine/core/game_object.h"
#include "engine/math/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/combat/hit_target.h"
#include "game/combat/special_attack_bullet.h"
#include "tests/harness/harness.h"

namespace {

// Fires the attack at hand-placed targets and follows its bullets in frames of one physics step
// each. Fire() casts a sphere along direction, takes dangerous targets in the order of the results
// up to bulletCount, and launches one bullet for each near startPos. From then on a bullet acts
// alone: it moves towards its target, deals its damage once on arrival, drops the target and is
// destroyed a second later. Where a launch is expected, a step comes between placing the targets
// and firing.
constexpr double kStep = 0.02;

class SpecialAttackTest : public testing_support::SceneTest {
 protected:
  SpecialAttackTest() : library(tmp.path()) {
    // Launch offsets are random; a fixed seed makes each run repeat them.
    engine::Random::seed(3);
    scene->clock().fixedDeltaTime = kStep;
    engine::GameObject* bulletTemplate = library.createTemplate("Bullet");
    bullet = bulletTemplate->addComponent<SpecialAttackBullet>();
    bullet->speed = 10;
    bullet->damages = 2;

    player = create("Player");
    engine::GameObject* object = create("Special", &player->transform());
    attack = object->addComponent<SpecialAttack>();
    attack->bulletCount = 3;
    attack->castRadius = 1;
    attack->bulletPrefab = bullet;
    attack->direction = &object->transform();
    engine::GameObject* start = create("Start", &object->transform());
    start->transform().setPosition({0, 2, 0});
    // The scale doubles the launch offset: startDeltaMax 0.5 allows up to 1.0 in world units,
    // which is the bound the first test checks.
    start->transform().setLocalScale(glm::vec3(2.0f));
    attack->startPos = &start->transform();
    attack->startDeltaMax = 0.5f;
  }

  HitTarget* makeTarget(glm::vec3 position, bool dangerous = true) {
    engine::GameObject* object = create("Target");
    object->transform().setPosition(position);
    // Kept inactive until its hit points and collider list are set, so the target wakes with them
    // in place.
    object->setActive(false);
    auto* target = object->addComponent<HitTarget>();
    target->initHP = 100;
    target->dangerous = dangerous;
    target->colliders.push_back(object->addComponent<engine::SphereCollider>());
    object->setActive(true);
    return target;
  }

  // Looks only below the player, where launched bullets are put, so the library's template is not
  // counted.
  std::vector<SpecialAttackBullet*> bullets() const {
    std::vector<SpecialAttackBullet*> out;
    player->getComponentsInChildren(out);
    return out;
  }

  testing_support::TempDir tmp;
  engine::ContentLibrary library;
  SpecialAttackBullet* bullet = nullptr;
  engine::GameObject* player = nullptr;
  SpecialAttack* attack = nullptr;
};

TEST_F(SpecialAttackTest, PicksTheFirstDangerousTargetsInCastOrder) {
  // Dangerous targets at z 5, 8, 11, 14 and 17: five candidates for three bullets. The harmless
  // one at z 2 comes before them and must not use up a bullet.
  for (int i = 0; i < 5; ++i) makeTarget({0, 0, 5.0f + 3.0f * i});
  makeTarget({0, 0, 2}, false);
  makeTarget({10, 0, 5});  // off the cast
  step(1, kStep);
  attack->Fire();

  std::vector<HitTarget*> expected;
  std::vector<engine::RaycastHit> hits(64);
  // The same cast as the attack's own, with its origin, radius and direction. The expected order
  // is taken from the results themselves, so the test does not assume they are sorted by distance.
  const int n = engine::Physics::sphereCast({0, 0, 0}, 1, {0, 0, 1}, engine::kInfinity, hits.data(), 64);
  for (int i = 0; i < n && expected.size() < 3; ++i)
    if (auto* t = hits[i].collider->getComponentInParent<HitTarget>(); t->dangerous) expected.push_back(t);

  const std::vector<SpecialAttackBullet*> launched = bullets();
  ASSERT_EQ(launched.size(), 3u);
  for (std::size_t i = 0; i < launched.size(); ++i) {
    EXPECT_EQ(launched[i]->target.get(), expected[i]) << i;
    EXPECT_EQ(launched[i]->transform().parent(), &player->transform()) << "under the attack's parent";
    const glm::vec3 offset = launched[i]->transform().position() - glm::vec3(0, 2, 0);
    EXPECT_LE(std::abs(offset.x), 1.0f + 1e-5f) << "startDeltaMax in the scaled launch axes";
    EXPECT_LE(std::abs(offset.y), 1.0f + 1e-5f);
    EXPECT_FLOAT_EQ(offset.z, 0.0f);
  }
}

TEST_F(SpecialAttackTest, LaunchesNothingWithoutADangerousTargetOrBullets) {
  makeTarget({0, 0, 5}, false);
  makeTarget({0, 0, 8}, false);
  step(1, kStep);
  attack->Fire();
  EXPECT_TRUE(bullets().empty());

  makeTarget({0, 0, 12});
  attack->bulletCount = 0;
  attack->Fire();
  EXPECT_TRUE(bullets().empty());
}

TEST_F(SpecialAttackTest, BulletChasesItsTargetHitsOnceAndGoesAwayASecondLater) {
  // No random offset, so the bullet starts exactly 5 units from its target and its arrival step
  // can be worked out.
  attack->startDeltaMax = 0;
  HitTarget* target = makeTarget({0, 2, 5});
  // The cast runs along y = 0 and the target sits 2 above it. A radius of 1 plus the collider's
  // 0.5 would not reach it.
  attack->castRadius = 3;
  step(1, kStep);
  attack->Fire();
  ASSERT_EQ(bullets().size(), 1u);
  // A Ref turns false once its object is destroyed, which the last check needs; a plain pointer
  // would dangle.
  engine::Ref<SpecialAttackBullet> shot = bullets()[0];

  // Each step covers 10 * 0.02 = 0.2 units. After 20 steps the bullet has gone 4.0, after 25 steps
  // 5.0, after 27 steps 5.4, and the 28th step passes 5.5.
  step(20, kStep);
  EXPECT_EQ(target->HP(), 100) << "5 units at 10 per second: not there after 0.4 s";
  target->transform().setPosition({0, 2, 5.5f});  // the bullet follows the target
  step(5, kStep);
  EXPECT_EQ(target->HP(), 100);
  step(2, kStep);
  EXPECT_EQ(target->HP(), 100);
  step(1, kStep);
  EXPECT_EQ(target->HP(), 98) << "5.5 units: arrived at the 28th step";
  EXPECT_FALSE(shot->target);

  // 40 steps are 0.8 s after the hit, so the bullet still exists; 15 more make 1.1 s, past its
  // last second.
  step(40, kStep);
  EXPECT_EQ(target->HP(), 98) << "one hit per bullet";
  ASSERT_TRUE(shot);
  step(15, kStep);
  EXPECT_FALSE(shot) << "destroyed 1 s after the hit";
}

TEST_F(SpecialAttackTest, BulletStopsWhereItIsWhenItsTargetGoesAway) {
  HitTarget* target = makeTarget({0, 2, 5});
  attack->startDeltaMax = 0;
  attack->castRadius = 3;
  step(1, kStep);
  attack->Fire();
  engine::Ref<SpecialAttackBullet> shot = bullets()[0];
  step(10, kStep);
  scene->destroy(&target->gameObject());
  // Lets the removal and the bullet's response to it happen before the resting place is read.
  step(1, kStep);
  const glm::vec3 stopped = shot->transform().position();
  // Two seconds, twice the time a bullet lasts after a hit: losing the target does not start that
  // countdown.
  step(100, kStep);
  ASSERT_TRUE(shot) << "stays until its parent goes";
  EXPECT_EQ(shot->transform().position(), stopped);
}

}  // namespace
