// Combat hot paths: one frame of the player's automatic target search and one weapon shot,
// each against 2,000 elements, with the heap allocations per iteration (must be 0).

#include <benchmark/benchmark.h>

#include <climits>

#include "bench/alloc_counter.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/math/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"
#include "game/combat/fps_hold_inputs_handler.h"
#include "game/combat/hit_target.h"
#include "game/combat/player.h"
#include "game/combat/weapon.h"
#include "game/core/core_behaviour.h"

namespace {

// A scene with a definition provider and `count` sphere elements placed by `place`, synced
// once with automatic synchronisation off, as the application runs.
struct CombatScene {
  template <typename Place>
  CombatScene(int count, bool dangerous, Place place) {
    engine::setConsoleLogging(false);
    engine::Random::seed(5);
    wasAutoSync = engine::Physics::autoSyncTransforms;
    engine::Physics::autoSyncTransforms = false;
    root = scene.createObject("Core");
    root->addComponent<CoreDefProvider>()->coreDef = &def;
    for (int i = 0; i < count; ++i) {
      engine::GameObject* elem = scene.createObject("Elem", &root->transform());
      elem->transform().setPosition(place());
      elem->setActive(false);
      auto* target = elem->addComponent<HitTarget>();
      target->initHP = INT_MAX;
      target->dangerous = dangerous;
      target->colliders.push_back(elem->addComponent<engine::SphereCollider>());
      elem->setActive(true);
    }
  }
  ~CombatScene() { engine::Physics::autoSyncTransforms = wasAutoSync; }

  void finish(benchmark::State& state, long before, long iterations) {
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - before) / static_cast<double>(iterations));
  }

  engine::Scene scene;
  CoreDef def;
  engine::GameObject* root = nullptr;
  bool wasAutoSync = true;
};

// Every element is in range and none is dangerous, so each frame the search walks every
// radius up to autoRotateFindRadius with full result buffers, as it does in play until a
// dangerous target comes near.
void BM_PlayerTargetSearch(benchmark::State& state) {
  CombatScene world(static_cast<int>(state.range(0)), false, [] { return engine::Random::insideUnitSphere() * 20.0f; });
  world.def.player.autoRotateFindRadius = 21;
  world.def.player.autoRotateDelay = 0;
  engine::GameObject* object = world.scene.createObject("Player", &world.root->transform());
  object->setActive(false);
  auto* inputs = object->addComponent<FPSHoldInputsHandler>();
  auto* player = object->addComponent<Player>();
  player->inputsHandler = inputs;
  object->setActive(true);
  engine::Physics::syncTransforms();
  // A touch and its release arm the automatic turn; the frames after it search.
  inputs->SetIsDown(true);
  world.scene.step(1.0 / 60.0);
  inputs->SetIsDown(false);
  world.scene.step(1.0 / 60.0);

  long iterations = 0;
  const long before = bench::allocationCount();
  for (auto _ : state) {
    player->update();
    ++iterations;
  }
  world.finish(state, before, iterations);
}
BENCHMARK(BM_PlayerTargetSearch)->Arg(2000);

// Every element lies on the cast, so it reports a full buffer for the nearest-hit scan.
void BM_WeaponShot(benchmark::State& state) {
  CombatScene world(static_cast<int>(state.range(0)), true, [] {
    const glm::vec2 side = engine::Random::insideUnitCircle();
    return glm::vec3(side.x, side.y, engine::Random::range(5.0f, 60.0f));
  });
  world.def.weaponDef.bulletCastRadius = 1.5f;
  engine::GameObject* object = world.scene.createObject("Weapon", &world.root->transform());
  object->setActive(false);
  auto* weapon = object->addComponent<Weapon>();
  auto* muzzle = object->addComponent<engine::ParticleSystem>();
  weapon->shootPs.push_back(muzzle);
  weapon->hitPs = world.scene.createObject("Hit", &object->transform())->addComponent<engine::ParticleSystem>();
  weapon->shootOrigin = &object->transform();
  auto* anim = object->addComponent<engine::Animator>();
  anim->parameters.push_back({"Shoot", engine::AnimatorParameterType::Trigger, false});
  weapon->anim = anim;
  object->setActive(true);
  engine::Physics::syncTransforms();
  weapon->Shoot();  // sizes the effects' particle buffers

  long iterations = 0;
  const long before = bench::allocationCount();
  for (auto _ : state) {
    weapon->Shoot();
    ++iterations;
  }
  world.finish(state, before, iterations);
}
BENCHMARK(BM_WeaponShot)->Arg(2000);

}  // namespace
