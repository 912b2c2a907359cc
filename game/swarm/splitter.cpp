/*
 * Releases a shape of fragments when the element's hit target dies. awake subscribes Split to the
 * target's death event and onDestroy takes the subscription back. Split reaches the manager and
 * the player through the element's group, so that link must still be set when the event fires.
 */
#include "game/swarm/splitter.h"

#include <glm/geometric.hpp>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "game/combat/hit_target.h"
#include "game/combat/player.h"
#include "game/swarm/swarm_elem.h"
#include "game/swarm/swarm_group.h"
#include "game/swarm/swarm_manager.h"
#include "game/swarm/swarm_shape.h"

void Splitter::awake() {
  splits_ = 0;  // a reused element's (see swarm_elem_pool.h)
  HitTarget* target = elem ? elem->hitTarget.get() : nullptr;
  if (!target) return;
  subscribedTo_ = target;
  // The callback holds a handle instead of a bare this, so it does nothing if the splitter is gone
  // when the event fires.
  engine::Ref<Splitter> self(this);
  dieSub_ = target->onDie.subscribe([self] {
    if (self) self->Split();
  });
}

void Splitter::onDestroy() {
  // Uses the target remembered in awake, since elem or its hitTarget may have changed or gone by
  // now.
  if (subscribedTo_ && dieSub_) subscribedTo_->onDie.unsubscribe(dieSub_);
}

void Splitter::Split() {
  SwarmGroup* group = elem ? elem->group.get() : nullptr;
  SwarmManager* manager = group ? group->manager.get() : nullptr;
  if (!manager || !fragmentsPrefab) return;
  Player* player = manager->player.get();
  const glm::vec3 origin = transform().position();
  if (player) {
    const glm::vec3 d = player->transform().position() - origin;
    // Both sides are squared: at the default of 5, a player 4 units away gives 16 < 25 and nothing
    // is released.
    if (glm::dot(d, d) < minSplitDistance * minSplitDistance) return;
  }
  // The fragments become siblings of the dying element, not children, so they are not tied to its
  // object.
  engine::Transform* parent = transform().parent();
  SwarmShape* shape = engine::instantiate(*fragmentsPrefab, parent);
  shape->transform().setPosition(origin);
  shape->SetTarget(player);
  shape->Go();
  std::vector<SwarmGroup*> groups;
  shape->getComponentsInChildren(groups);
  for (SwarmGroup* fragments : groups) fragments->Spawn(manager, parent, origin);
  splitSFX.Play(&transform());
  // Counts completed splits only; the early returns above leave it unchanged.
  ++splits_;
}

namespace {
const engine::Reflect<Splitter, engine::Component> reflectSplitter{
    "Splitter", [](auto& r) {
      r.field("elem", &Splitter::elem)
          .field("fragmentsPrefab", &Splitter::fragmentsPrefab)
          .field("minSplitDistance", &Splitter::minSplitDistance, engine::FieldRule::NonNegative)
          .field("splitSFX", &Splitter::splitSFX);
    }};
}  // namespace
