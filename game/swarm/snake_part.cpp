/*
 * Each part checks its own group every frame and, once that is empty, splices itself out by
 * joining its two neighbours. Neighbours emptied in the same frame unlink correctly in either
 * order, as each splice works on the current links.
 */
#include "game/swarm/snake_part.h"

#include "engine/core/reflection.h"
#include "game/swarm/follower_exact.h"
#include "game/swarm/swarm_group.h"

void SnakePart::update() {
  if (!alive || !next || !next->follower || !follower || !group) return;
  if (group->RemainingCount() != 0) return;
  // Only the target changes: the follower behind keeps its stored breadcrumbs and walks them
  // first.
  next->follower->target = follower->target;
  next->previous = previous;
  if (previous) previous->next = next;
  // Makes the splice happen once.
  alive = false;
}

namespace {
const engine::Reflect<SnakePart, engine::Component> reflectSnakePart{"SnakePart", [](auto& r) {
                                                                       r.field("group", &SnakePart::group)
                                                                           .field("follower", &SnakePart::follower)
                                                                           .field("previous", &SnakePart::previous)
                                                                           .field("next", &SnakePart::next)
                                                                           .field("alive", &SnakePart::alive);
                                                                     }};
}  // namespace
