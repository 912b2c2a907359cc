#include "game/swarm/enemy_hint.h"

#include "engine/core/reflection.h"

engine::Event<EnemyHint*>& EnemyHint::Met() {
  thread_local engine::Event<EnemyHint*> met;  // per thread: each session's scene has its own
  return met;
}

void EnemyHint::start() {
  if (!hintId.empty()) Met().invokeIfAny(this);
}

namespace {
const engine::Reflect<EnemyHint, engine::Component> reflectEnemyHint{
    "EnemyHint", [](auto& r) { r.field("hintId", &EnemyHint::hintId).field("hintKey", &EnemyHint::hintKey); }};
}  // namespace
