/*
 * Relays a target and a start order to the movers beneath the shape. Each call gathers them
 * afresh, so movers added or removed since the last call are accounted for.
 */
#include "game/swarm/swarm_shape.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "game/swarm/move_to_target.h"

void SwarmShape::SetTarget(Player* target) {
  CollectMovers();
  for (MoveToTarget* mover : movers_) mover->SetTarget(target);
}

void SwarmShape::Go() {
  CollectMovers();
  for (MoveToTarget* mover : movers_) mover->Go();
}

void SwarmShape::CollectMovers() {
  movers_.clear();
  getComponentsInChildren(movers_);
}

namespace {
const engine::Reflect<SwarmShape, engine::Component> reflectSwarmShape{
    "SwarmShape", [](auto& r) { r.field("moveToTarget", &SwarmShape::moveToTarget).operation("Go", &SwarmShape::Go); }};
}  // namespace
