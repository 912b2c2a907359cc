#pragma once
// A boss: a heart (the core hit target) behind armour. While any armour piece or body
// segment lives, the core takes no hit and is no target; once all are broken the boss is
// exposed: the core opens, its escorts come faster and a roar plays. Killing the core kills
// what is left of its body, holds the game clock in a slow-motion beat and shakes the
// phone. Grown before it enters the scene, its hit points rise with the level index.
//
// The living boss of a scene is Boss::Current(scene), for the health bar; the scene keeps
// it, so scenes side by side (on one thread or many) each see their own.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "toolkit/audio/sfx.h"

namespace engine {
class Scene;
}

class BossSegments;
class HitTarget;
class SwarmSpawner;

class Boss : public engine::Component {
 public:
  enum class Phase { Armoured, Exposed, Dead };

  // Authored.
  std::string nameKey;                         // locale key shown over the health bar
  engine::Ref<HitTarget> core;                 // killing it kills the boss
  std::vector<engine::Ref<HitTarget>> armour;  // must all break before the core takes hits
  engine::Ref<BossSegments> segments;          // optional body whose segments are armour too
  engine::Ref<SwarmSpawner> spawner;           // optional escorts
  float exposedSpawnDelayScale = 0.6f;         // the escorts' delay once exposed
  float growthPerLevel = 0.1f;                 // extra share of hit points per level index
  float deathTimeScale = 0.25f;                // the slow-motion beat of the death
  float deathSlowDuration = 0.9f;              // seconds of real time
  VORN::OndraToolkit::SFX exposedSFX;          // may be empty
  VORN::OndraToolkit::SFX deathSFX;            // may be empty

  engine::Event<> onPhaseChanged;

  // The boss that started last in scene and is not destroyed; nullptr without one.
  static Boss* Current(const engine::Scene* scene);

  Phase CurrentPhase() const { return phase_; }
  // What is left of the boss, from 1 (untouched) to 0 (dead): armour, segments and core
  // hit points together (an element of a segment counts one).
  float Health() const;
  bool SlowingTime() const { return slowing_; }

  // Scales the hit points (and builds the segments) for a level index; call before the
  // boss enters the scene.
  void Grow(std::int64_t levelIdx);

  void awake() override;
  void start() override;
  void update() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  bool ArmourLeft() const;
  void Expose();
  void Die();
  engine::Routine SlowMotion();
  void EndSlowMotion();
  int TotalUnits() const;
  // Effects playing on the core's object or its armour would go with the core's object.
  void KeepEffects();

  Phase phase_ = Phase::Armoured;
  bool slowing_ = false;
  int totalUnits_ = 0;  // counted at start, before anything breaks
  engine::Subscription coreDieSub_ = 0;
};
