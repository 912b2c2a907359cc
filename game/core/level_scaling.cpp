/*
 * Computes a level's enemy factors from the authored curve and writes them into a created
 * hierarchy. At picks a segment, interpolates and clamps; ApplyTo changes speeds and delays in
 * place, so a second call on the same hierarchy would compound them.
 */
#include "game/core/level_scaling.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/math/random.h"
#include "game/combat/hit_target.h"
#include "game/swarm/move_to_target.h"
#include "game/swarm/swarm_spawner.h"

namespace {

LevelScaling factorsOf(const LevelScalingKey& key) { return {key.count, key.speed, key.hp, key.spawnRate}; }

float along(float a, float b, double t) { return static_cast<float>(a + (static_cast<double>(b) - a) * t); }

float bounded(float factor) { return std::clamp(factor, LevelScaling::kMinFactor, LevelScaling::kMaxFactor); }

LevelScaling floored(LevelScaling s) {
  return {bounded(s.count), bounded(s.speed), bounded(s.hp), bounded(s.spawnRate)};
}

}  // namespace

LevelScaling LevelScaling::At(const std::vector<LevelScalingKey>& keys, std::int64_t levelIdx) {
  if (keys.empty()) return {};
  if (keys.size() == 1 || levelIdx <= keys.front().level) return floored(factorsOf(keys.front()));
  // The search stops at the last key, so a level beyond it uses the last two. With hp 1 at level 0
  // and 2 at level 10, level 30 has t = 3 and hp 4, while level 100 would reach 11 and is held at
  // 8.
  std::size_t next = 1;
  while (next + 1 < keys.size() && keys[next].level < levelIdx) ++next;
  const LevelScalingKey& a = keys[next - 1];
  const LevelScalingKey& b = keys[next];
  if (b.level <= a.level) return floored(factorsOf(b));
  const double t = static_cast<double>(levelIdx - a.level) / static_cast<double>(b.level - a.level);
  return floored({along(a.count, b.count, t), along(a.speed, b.speed, t), along(a.hp, b.hp, t),
                  along(a.spawnRate, b.spawnRate, t)});
}

int LevelScaling::Scale(int authored, float factor) {
  const double exact = static_cast<double>(authored) * factor;
  const double whole = std::floor(exact);
  const double fraction = exact - whole;
  const int rounded = static_cast<int>(whole);
  // 5 x 1.25 = 6.25 becomes 7 in a quarter of the draws, otherwise 6.
  if (fraction <= 0) return rounded;
  return engine::Random::value() < fraction ? rounded + 1 : rounded;
}

void LevelScaling::ApplyTo(engine::GameObject& root) const {
  std::vector<MoveToTarget*> movers;
  root.getComponentsInChildren(movers, true);
  for (MoveToTarget* mover : movers) {
    mover->moveToTargetSpeed *= speed;
    mover->lateralSpeed *= speed;
  }
  std::vector<SwarmSpawner*> spawners;
  root.getComponentsInChildren(spawners, true);
  for (SwarmSpawner* spawner : spawners) spawner->spawnDelay /= spawnRate;
  std::vector<HitTarget*> targets;
  root.getComponentsInChildren(targets, true);
  // Scales initHP and keeps at least 1, as 3 x 0.25 = 0.75 may round down to 0.
  for (HitTarget* target : targets) target->ResetHP(std::max(1, Scale(target->initHP, hp)));
}
