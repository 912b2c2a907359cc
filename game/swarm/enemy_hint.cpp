#include "game/swarm/enemy_hint.h"

#include "engine/core/reflection.h"
#include "engine/core/scene.h"

namespace {
// The meetings of one scene, a subsystem of it.
struct Meetings {
  engine::Event<EnemyHint*> met;
};
}  // namespace

engine::Event<EnemyHint*>& EnemyHint::Met(engine::Scene& scene) { return scene.subsystem<Meetings>().met; }

void EnemyHint::start() {
  if (hintId.empty() || !scene()) return;
  // A scene where nobody asked for the event has no listener: nothing is made for it.
  if (Meetings* meetings = scene()->findSubsystem<Meetings>()) meetings->met.invokeIfAny(this);
}

namespace {
const engine::Reflect<EnemyHint, engine::Component> reflectEnemyHint{
    "EnemyHint", [](auto& r) { r.field("hintId", &EnemyHint::hintId).field("hintKey", &EnemyHint::hintKey); }};
}  // namespace
