// Weapons: the fire rate in physics steps, the nearest cast result taking the shot, one
// damage per shot, the shown shots of a plain and an alt weapon, and the spinning barrel.
#include "game/combat/weapon.h"

#include <glm/geometric.hpp>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/math/conventions.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/combat/hit_target.h"
#include "game/combat/rotating_weapon.h"
#include "game/core/core_behaviour.h"
#include "game/fx/shot_tracer.h"
#include "tests/harness/harness.h"

namespace {

// The fixed physics step, which tick() also uses as its frame length. Against a limit of 0.1 s,
// three steps make 0.09 s and fall short while four make 0.12 s and pass it, which is why shots in
// these tests come four steps apart.
constexpr double kStep = 0.03;

class WeaponTest : public testing_support::SceneTest {
 protected:
  // The def is filled in and handed to the provider on root before a weapon exists, and makeWeapon
  // parents its weapon under root, so the provider is above it from the start. A test that needs
  // another cooldown changes def before it calls makeWeapon.
  WeaponTest() {
    scene->clock().fixedDeltaTime = kStep;
    def.weaponDef.cooldown = 0.1f;
    def.weaponDef.bulletCastRadius = 0.1f;
    root = create("Player");
    root->addComponent<CoreDefProvider>()->coreDef = &def;
  }

  // A weapon at the origin aiming along +Z, with a muzzle effect, a hit effect and an
  // animator that has the "Shoot" trigger.
  Weapon* makeWeapon(bool alt = false) {
    engine::GameObject* object = create("Weapon", &root->transform());
    // Inactive while it is wired up, so that by the time of activation the effects, origin and
    // animator are all in place.
    object->setActive(false);
    auto* weapon = object->addComponent<Weapon>();
    weapon->shootPs.push_back(particles("Muzzle", &object->transform()));
    weapon->hitPs = particles("Hit", &object->transform());
    weapon->shootOrigin = &object->transform();
    auto* anim = object->addComponent<engine::Animator>();
    anim->parameters.push_back({"Shoot", engine::AnimatorParameterType::Trigger, false});
    weapon->anim = anim;
    weapon->alt = alt;
    // The least time between two shown shots. It is separate from the cooldown, which spaces the
    // real ones.
    weapon->minShootPsDelay = 0.1f;
    object->setActive(true);
    return weapon;
  }

  // A lifetime of 1000 s outlasts the tests, so particleCount() is a running total of what was
  // emitted. At speed 0 a particle stays where it appeared, so positions() gives the point of
  // emission.
  engine::ParticleSystem* particles(const char* name, engine::Transform* parent) {
    auto* ps = create(name, parent)->addComponent<engine::ParticleSystem>();
    ps->startLifetime = 1000;
    ps->startSpeed = 0;
    return ps;
  }

  // The collider keeps its default size, and distances in the tests rest on that: a target centred
  // at z = 10 is touched at z = 9.5.
  HitTarget* makeTarget(glm::vec3 position, int hp) {
    engine::GameObject* object = create("Target");
    object->transform().setPosition(position);
    object->setActive(false);
    auto* target = object->addComponent<HitTarget>();
    target->initHP = hp;
    target->colliders.push_back(object->addComponent<engine::SphereCollider>());
    object->setActive(true);
    return target;
  }

  // Frames of exactly one physics step each.
  void tick(int count = 1) { step(count, kStep); }

  static int shownShots(const Weapon& weapon) { return weapon.shootPs[0]->particleCount(); }
  static int hitParticles(const Weapon& weapon) { return weapon.hitPs->particleCount(); }

  CoreDef def;
  engine::GameObject* root = nullptr;
  engine::AudioClip clip{"shot", 1000, 1, std::vector<float>(1000, 0.1f)};
};

// The trigger is held from the first frame, yet the first shot also waits out the cooldown. Steps
// 1 to 3 reach 0.09 s, step 4 reaches 0.12 s and fires, and the count starts again from there.
TEST_F(WeaponTest, HeldTriggerFiresEveryFourthStepWithCooldownPointOne) {
  Weapon* weapon = makeWeapon();
  weapon->IsShooting = true;
  std::vector<int> shotSteps;
  float last = weapon->lastShootTime;
  for (int i = 1; i <= 12; ++i) {
    tick();
    // A shot shows as a change of lastShootTime, so no target or effect is needed to detect it.
    if (weapon->lastShootTime != last) shotSteps.push_back(i);
    last = weapon->lastShootTime;
  }
  EXPECT_EQ(shotSteps, (std::vector<int>{4, 8, 12}));

  weapon->IsShooting = false;
  // Eight steps are 0.24 s, enough for two more shots if the trigger were still held.
  tick(8);
  EXPECT_EQ(weapon->lastShootTime, last) << "no shot once the trigger is released";
  EXPECT_TRUE(weapon->firstShoot);
}

TEST_F(WeaponTest, TheNearestHitAbsorbsTheShotEvenWhenItIsNoTarget) {
  Weapon* weapon = makeWeapon();
  HitTarget* enemy = makeTarget({0, 0, 10}, 3);
  engine::GameObject* wall = create("Wall");
  wall->transform().setPosition({0, 0, 5});
  wall->addComponent<engine::BoxCollider>()->setSize({4, 4, 0.5f});
  tick();

  // Shoot() is called directly, so neither IsShooting nor the cooldown decides whether this shot
  // happens.
  weapon->Shoot();
  EXPECT_EQ(enemy->HP(), 3);
  EXPECT_EQ(hitParticles(*weapon), 0);

  // No frame runs between switching the wall off and the next shot, so the cast has to miss an
  // inactive collider at once.
  wall->setActive(false);
  weapon->Shoot();
  EXPECT_EQ(enemy->HP(), 2) << "one damage per shot";
  ASSERT_EQ(hitParticles(*weapon), 1);
  const glm::vec3 contact = weapon->hitPs->positions()[0];
  // The cast has a radius of 0.1, so its centre stops at about 9.4. A value of 9.5 shows that the
  // effect sits on the surface that was touched and not at the centre of the cast.
  EXPECT_NEAR(contact.z, 9.5f, 1e-3f) << "emitted at the contact point on the enemy";
  EXPECT_NEAR(glm::length(glm::vec2(contact.x, contact.y)), 0.0f, 1e-3f);
}

TEST_F(WeaponTest, ThreeShotsKillAThreeHpTargetAndLaterShotsPassThrough) {
  Weapon* weapon = makeWeapon();
  HitTarget* front = makeTarget({0, 0, 5}, 3);
  HitTarget* behind = makeTarget({0, 0, 10}, 3);
  step(40, kStep);  // past the first cooldown
  weapon->IsShooting = true;
  std::vector<int> frontHp;
  // The HP of the front target is noted once per shot, not once per frame. Three shots take it
  // from 3 to 0, the fourth finds it dead and leaves it at 0, and the same shot brings the one
  // behind to 2, which ends the loop.
  while (behind->HP() == 3 && frontHp.size() < 10) {
    const float last = weapon->lastShootTime;
    tick();
    if (weapon->lastShootTime != last) frontHp.push_back(front->HP());
  }
  EXPECT_EQ(frontHp, (std::vector<int>{2, 1, 0, 0}));
  EXPECT_TRUE(front->Dead());
  EXPECT_EQ(behind->HP(), 2) << "the fourth shot reached the target behind";
}

// Real shots come every step here, so what is measured is the throttling of the shown ones. The
// alt weapon counts from its first firing step: step 2 is 0.03 s later and too early for half of
// 0.1 s, step 3 is 0.06 s later and shows.
TEST_F(WeaponTest, APlainAndAnAltWeaponShowTheirShotsOutOfStep) {
  def.weaponDef.cooldown = 0;  // a shot every physics step
  Weapon* plain = makeWeapon(false);
  Weapon* alt = makeWeapon(true);
  step(34, kStep);  // the last shown shot (time 0) is long past
  std::vector<int> plainShown, altShown, triggers;
  for (Weapon* w : {plain, alt}) w->IsShooting = true;
  for (int i = 1; i <= 11; ++i) {
    const int p = shownShots(*plain), a = shownShots(*alt);
    tick();
    if (shownShots(*plain) != p) plainShown.push_back(i);
    if (shownShots(*alt) != a) altShown.push_back(i);
    if (plain->anim->getBool("Shoot")) triggers.push_back(i);
    // Cleared after each frame, so that a trigger left over from an earlier shown shot is not
    // counted again.
    plain->anim->resetTrigger("Shoot");
  }
  EXPECT_EQ(plainShown, (std::vector<int>{1, 5, 9})) << "first shot at once, then every 0.12 s";
  EXPECT_EQ(altShown, (std::vector<int>{3, 7, 11})) << "first shown more than half a period after the press";
  EXPECT_EQ(triggers, plainShown) << "the animator gets \"Shoot\" with each shown shot";

  // A fresh press: the alt weapon waits half a period again.
  for (Weapon* w : {plain, alt}) w->IsShooting = false;
  // Ten steps are 0.3 s, so the delay since the last shown shot is over for both weapons. What
  // still holds the alt weapon back is the wait that begins with the press.
  tick(10);
  for (Weapon* w : {plain, alt}) w->IsShooting = true;
  const int p = shownShots(*plain), a = shownShots(*alt);
  tick();
  EXPECT_EQ(shownShots(*plain), p + 1);
  EXPECT_EQ(shownShots(*alt), a);
}

TEST_F(WeaponTest, EveryShotDrawsATracerToWhereItEndedAndPlaysTheNextVoice) {
  Weapon* weapon = makeWeapon();
  weapon->transform().setPosition({0, 1, 0});
  engine::GameObject* tracerTemplate = create("Tracer");
  tracerTemplate->setActive(false);
  auto* tracer = tracerTemplate->addComponent<ShotTracer>();
  tracer->lifetime = 0.1f;
  tracer->line = create("Line", &tracerTemplate->transform())->addComponent<engine::MeshRenderer>();
  weapon->tracerPrefab = tracer;
  weapon->tracerRange = 40;
  weapon->shootPitchVariation = 0.05f;
  std::vector<engine::AudioSource*> voices;
  for (int i = 0; i < 2; ++i) {
    auto* voice = create("Voice", &weapon->transform())->addComponent<engine::AudioSource>();
    voice->playOnAwake = false;
    voice->clip = &clip;
    voices.push_back(voice);
    weapon->shootSources.push_back(voice);
  }
  makeTarget({0, 1, 10}, 5);
  tick();

  // Fires and returns the live tracer with the highest instance id, taken as the newest. An
  // earlier tracer may still be fading at that moment, so looking for a live one is not enough.
  auto fire = [&] {
    weapon->Shoot();
    std::vector<ShotTracer*> tracers;
    scene->findObjectsOfType(tracers);
    ShotTracer* live = nullptr;
    for (ShotTracer* t : tracers)
      if (t->Live() && (!live || t->gameObject().instanceId() > live->gameObject().instanceId())) live = t;
    return live;
  };
  ShotTracer* hit = fire();
  ASSERT_NE(hit, nullptr);
  EXPECT_NE(hit, tracer) << "an instance, not the template";
  EXPECT_EQ(hit->transform().parent(), nullptr) << "beside the player, so it stays put while the player turns";
  EXPECT_NEAR(glm::distance(hit->transform().position(), glm::vec3(0, 1, 0)), 0.0f, 1e-4f) << "starts at the muzzle";
  // The length of the drawn line is the z scale of its transform. The target's surface is 9.5 away
  // from the muzzle.
  const float length = hit->line->transform().localScale().z;
  EXPECT_GT(length, 9.0f);
  EXPECT_LT(length, 9.6f) << "ends on the target";
  EXPECT_TRUE(voices[0]->isPlaying());
  EXPECT_FALSE(voices[1]->isPlaying());
  EXPECT_NEAR(voices[0]->pitch, 1.0f, 0.05f + 1e-6f);

  // A quarter turn about Y swings the aim from +Z to +X, where nothing stands.
  weapon->transform().setRotation(engine::eulerToQuat({0, 90, 0}));  // at empty space
  tick();
  ShotTracer* miss = fire();
  ASSERT_NE(miss, nullptr);
  EXPECT_FLOAT_EQ(miss->line->transform().localScale().z, 40.0f) << "a miss runs to the range";
  EXPECT_TRUE(voices[1]->isPlaying()) << "voices take turns";
  fire();
  EXPECT_FLOAT_EQ(voices[0]->time(), 0.0f) << "the oldest voice restarts";

  // The Ref turns false once the tracer is destroyed, which the raw pointer cannot tell. After
  // 0.05 s of the 0.1 s lifetime the alpha is one half; two more frames bring the age to 0.15 s.
  engine::Ref<ShotTracer> fading = miss;
  step(1, 0.05);
  EXPECT_NEAR(miss->line->color().w, 0.5f, 0.02f) << "fades over its lifetime";
  step(2, 0.05);
  EXPECT_FALSE(fading) << "gone once its lifetime is over";
}

TEST_F(WeaponTest, RotatingWeaponSpinsUpWhileFiringAndDownAfter) {
  Weapon* weapon = makeWeapon();
  engine::GameObject* barrel = create("Barrel", &weapon->transform());
  auto* spin = barrel->addComponent<RotatingWeapon>();
  spin->weapon = weapon;
  spin->rotationAxe = {0, 0, 1};
  spin->rotationAccel = 360;
  spin->rotationSpeedMax = 720;
  spin->rotationDeccel = 10000;  // not read: the spin slows at rotationAccel
  // An eighth of a second is exact in binary, so the speeds below add up without rounding.
  constexpr double kFrame = 0.125;

  weapon->IsShooting = true;
  step(1, kFrame);
  // The speed is raised before the barrel is turned: 360 * 0.125 gives 45 degrees per second, and
  // the same frame already turns by 45 * 0.125 = 5.625 degrees.
  EXPECT_FLOAT_EQ(spin->rotationSpeed, 45);
  EXPECT_NEAR(engine::angleBetween(barrel->transform().localRotation(), engine::kIdentity), 45 * 0.125f, 1e-3f);
  // Fifteen frames in all give 675, and the sixteenth reaches 720.
  step(14, kFrame);
  EXPECT_LT(spin->rotationSpeed, 720);
  step(1, kFrame);
  EXPECT_FLOAT_EQ(spin->rotationSpeed, 720) << "full spin 2 s after the press";
  step(8, kFrame);
  EXPECT_FLOAT_EQ(spin->rotationSpeed, 720) << "clamped at the maximum";
  const glm::vec3 axis = barrel->transform().localRotation() * glm::vec3(0, 0, 1);
  EXPECT_NEAR(glm::dot(axis, glm::vec3(0, 0, 1)), 1.0f, 1e-4f) << "turns about its own axis";

  weapon->IsShooting = false;
  // Slowing by 45 a frame leaves 45 after fifteen frames and 0 after sixteen. At rotationDeccel
  // the barrel would stop within the first of them.
  step(15, kFrame);
  EXPECT_GT(spin->rotationSpeed, 0);
  step(1, kFrame);
  EXPECT_FLOAT_EQ(spin->rotationSpeed, 0) << "stopped 2 s after the release";
  const glm::quat still = barrel->transform().localRotation();
  step(4, kFrame);
  EXPECT_EQ(barrel->transform().localRotation(), still);
}

}  // namespace
