// Hit targets: HP and damage, the order of hit and death events, the colliders switched off
// on death, destruction on death, and the scale that follows the HP.
#include "game/combat/hit_target.h"

#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "game/combat/scale_per_hp.h"
#include "tests/harness/harness.h"
#include "toolkit/effects/fx.h"
#include "toolkit/vibration/vibration_manager.h"

namespace {

// Hits targets directly through OnHit and KillNow and checks what follows: event order, HP,
// colliders, effects, vibration and scale. makeTarget builds a target with one collider and
// subscribes to its events, each of which is logged with the value Dead has at that moment. The
// log and the collider pointer belong to the fixture, so they cover the latest target only if a
// test clears the log before making another.
class HitTargetTest : public testing_support::SceneTest {
 protected:
  HitTarget* makeTarget(int hp) {
    engine::GameObject* object = create("Target");
    collider = object->addComponent<engine::SphereCollider>();
    // Authored values are in place before the target wakes, as with content.
    object->setActive(false);
    auto* target = object->addComponent<HitTarget>();
    target->initHP = hp;
    target->colliders.push_back(collider);
    object->setActive(true);
    // Dead is read when the event fires, not when subscribing, so the log shows on which side of
    // each event the flag changes.
    target->onHit.subscribe([this, target] { events.push_back("hit dead=" + std::to_string(target->Dead())); });
    target->onDie.subscribe([this, target] { events.push_back("die dead=" + std::to_string(target->Dead())); });
    return target;
  }

  engine::Collider* collider = nullptr;
  std::vector<std::string> events;
};

TEST_F(HitTargetTest, HitsCountDownAndTheKillingHitRaisesHitThenDie) {
  struct Case {
    int initHP;
    std::vector<int> hits;
    int hitEvents, dieEvents, hp;
  };
  // Exactly 0 HP already kills, as the first case shows. In the healing case, 2 HP go to 3 and
  // then to 1, so the target survives two hits.
  const Case cases[] = {
      {3, {1, 1, 1}, 3, 1, 0},
      {2, {5}, 1, 1, -3},       // overkill: HP not clamped
      {2, {-1, 2}, 2, 0, 1},    // negative damage heals and still counts as a hit
      {1, {1, 1, 1}, 1, 1, 0},  // a dead target ignores further hits
  };
  for (const Case& c : cases) {
    // Targets of earlier cases stay in the scene, but only the new one is hit, and collider now
    // points to its collider.
    events.clear();
    HitTarget* target = makeTarget(c.initHP);
    EXPECT_EQ(target->HP(), c.initHP);
    for (int damage : c.hits) target->OnHit(damage);
    const auto count = [&](const std::string& prefix) {
      int n = 0;
      // rfind from position 0 can match only at the start, so this is a prefix test.
      for (const std::string& e : events) n += e.rfind(prefix, 0) == 0;
      return n;
    };
    EXPECT_EQ(count("hit"), c.hitEvents) << "initHP " << c.initHP;
    EXPECT_EQ(count("die"), c.dieEvents) << "initHP " << c.initHP;
    EXPECT_EQ(target->HP(), c.hp) << "initHP " << c.initHP;
    EXPECT_EQ(target->Dead(), c.dieEvents == 1);
    EXPECT_EQ(collider->enabled(), c.dieEvents == 0) << "colliders off exactly on death";
  }
}

TEST_F(HitTargetTest, KillNowKillsThroughTheNormalPathOnce) {
  HitTarget* target = makeTarget(10);
  // Takes all 10 HP in one go and raises the same two events as a killing hit.
  target->KillNow();
  EXPECT_EQ(events, (std::vector<std::string>{"hit dead=0", "die dead=0"})) << "Dead is set after onDie";
  EXPECT_TRUE(target->Dead());
  EXPECT_EQ(target->HP(), 0);
  target->KillNow();
  target->OnHit(1);
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(HitTargetTest, DestroyOnDeathDestroysTheObject) {
  HitTarget* target = makeTarget(1);
  target->destroyOnDeath = true;
  // The reference turns false once the object is destroyed, while the plain target pointer would
  // dangle. The step gives the destruction time to happen.
  engine::Ref<engine::GameObject> object(&target->gameObject());
  target->OnHit(1);
  step();
  EXPECT_FALSE(object);
}

TEST_F(HitTargetTest, PlaysTheHitEffectOnEveryHitAndTheExplosionOnDeathAtTheTarget) {
  using VORN::OndraToolkit::FX;
  // The templates sit under their own inactive parent, so the count below finds only the effects
  // spawned for the target.
  engine::GameObject* templates = create("Templates");
  templates->setActive(false);
  auto* hitFx = create("HitFx", &templates->transform())->addComponent<FX>();
  auto* explosionFx = create("ExplosionFx", &templates->transform())->addComponent<FX>();
  engine::GameObject* parent = create("Parent");
  HitTarget* target = makeTarget(2);
  // Effects are expected as siblings of the target, so it needs a parent whose children can be
  // searched.
  target->transform().setParent(&parent->transform());
  target->transform().setPosition({1, 2, 3});
  target->hitFx = hitFx;
  target->explosionFx = explosionFx;
  // Counts effects by a part of their name, since a spawned copy need not be named exactly like
  // its template. The counts add up over the test: the second hit brings HitFx to 2, not back to
  // 1.
  const auto played = [&](const std::string& name) {
    int n = 0;
    for (engine::Transform* child : parent->transform().children())
      if (child->gameObject().name().find(name) != std::string::npos) {
        ++n;
        EXPECT_EQ(child->position(), glm::vec3(1, 2, 3)) << name;
      }
    return n;
  };
  target->OnHit(1);
  EXPECT_EQ(played("HitFx"), 1);
  EXPECT_EQ(played("ExplosionFx"), 0);
  target->OnHit(1);
  EXPECT_EQ(played("HitFx"), 2) << "the killing hit plays the hit effect too";
  EXPECT_EQ(played("ExplosionFx"), 1);
  target->OnHit(1);
  EXPECT_EQ(played("HitFx"), 2) << "nothing on a dead target";
}

TEST_F(HitTargetTest, VibratesSmallOnHitsAndWithItsTypeOnDeath) {
  using VORN::OndraToolkit::Vibration::VibrationManager;
  // These are static and outlast a test, so they are set to known values before the first
  // vibration.
  VibrationManager::lastVibrationFrameTime = -1;
  VibrationManager::lastVibrationType = VibrationManager::VibrationType::SMALL;
  // With 1 HP a single hit both wounds and kills, so the small and the big vibration have to get
  // through in the same frame.
  HitTarget* target = makeTarget(1);
  target->vibrationOnHit = true;
  target->vibrationOnDeath = true;
  target->deathVibrationType = VibrationManager::VibrationType::BIG;
  target->OnHit(1);
  EXPECT_EQ(logs.count(engine::LogLevel::Info, "Vibrate SMALL"), 1);
  EXPECT_EQ(logs.count(engine::LogLevel::Info, "Vibrate BIG"), 1);
  logs.clear();
  // Reset again, so the silence below comes from the target being dead and not from the time kept
  // by the last vibration.
  VibrationManager::lastVibrationFrameTime = -1;
  target->OnHit(1);
  EXPECT_EQ(logs.countContaining("Vibrat"), 0) << "a dead target does not vibrate";
}

TEST_F(HitTargetTest, ScalePerHpFollowsTheHp) {
  HitTarget* target = makeTarget(4);
  // Switched off so that the scaler wakes with its target and limits already set.
  target->gameObject().setActive(false);
  auto* scaler = target->gameObject().addComponent<ScalePerHp>();
  scaler->hitTarget = target;
  scaler->minScale = 0.5f;
  scaler->maxScale = 1;
  target->gameObject().setActive(true);
  step();
  EXPECT_FLOAT_EQ(target->transform().localScale().x, 1.0f);
  target->OnHit(2);
  // Half the HP gives 0.5 + (1 - 0.5) * 2 / 4 = 0.75. No step runs in between, so the hit itself
  // updates the scale.
  EXPECT_FLOAT_EQ(target->transform().localScale().x, 0.75f);
  // Leaves HP at -3, which would scale to 0.125 by the same formula; the scale stops at minScale.
  target->OnHit(5);
  EXPECT_EQ(target->transform().localScale(), glm::vec3(0.5f));
}

}  // namespace
