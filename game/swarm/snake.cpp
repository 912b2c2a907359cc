/*
 * Builds the chain that SnakePart and FollowerExact then run by themselves. Regenerate creates
 * each body part with a group, a follower and a link, joined to the part before it in both
 * directions, starting from the head. During play update watches the head's group and walks the
 * next links to kill the rest.
 */
#include "game/swarm/snake.h"

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "game/swarm/snake_part.h"
#include "game/swarm/swarm_group.h"

// The old body is cleared even when partCount is 0 or less, which is how a snake ends up with no
// body.
void Snake::Regenerate() {
  Clear();
  if (partCount <= 0) return;
  engine::Scene* owner = gameObject().scene() ? gameObject().scene() : engine::Scene::current();
  if (!owner) return;
  glm::vec3 p(0.0f);
  SnakePart* front = head.get();
  for (int i = 0; i < partCount; ++i) {
    // Advanced before use, so part 0 already stands one step from the origin: a targetMinDist of
    // 1.5 gives z values of 1.5, 3 and 4.5.
    p.z += followerConf.targetMinDist;
    engine::GameObject* object = owner->createObject("SnakePart_" + std::to_string(i), &transform());
    object->transform().setPosition(p);
    auto* group = object->addComponent<SwarmGroup>();
    group->initCount = partSwarmCount;
    group->maxRadius = partRadius;
    auto* follower = object->addComponent<FollowerExact>();
    follower->conf = followerConf;
    // Without a head, part 0 gets no target and its follower stays still, while the later parts
    // still chain to one another.
    follower->target = front ? &front->transform() : nullptr;
    auto* part = object->addComponent<SnakePart>();
    part->follower = follower;
    part->previous = front;
    part->group = group;
    // For part 0 this writes the head's own next link, which update needs to reach the body.
    if (front) front->next = part;
    front = part;
  }
}

void Snake::Clear() {
  engine::Scene* owner = gameObject().scene() ? gameObject().scene() : engine::Scene::current();
  if (owner) owner->destroyChildren(transform());
}

// Parts that have unlinked themselves are no longer on the next links and are passed over. The
// walk repeats each frame for as long as the head is alive and its count stays 0.
void Snake::update() {
  SnakePart* first = head.get();
  if (!first || !first->alive || !first->group || first->group->RemainingCount() != 0) return;
  for (SnakePart* part = first; part; part = part->next.get())
    if (SwarmGroup* group = part->group.get()) group->KillAll();
}

namespace {
const engine::Reflect<Snake, engine::Component> reflectSnake{"Snake", [](auto& r) {
                                                               r.field("followerConf", &Snake::followerConf)
                                                                   .field("head", &Snake::head)
                                                                   .field("partCount", &Snake::partCount)
                                                                   .field("partRadius", &Snake::partRadius)
                                                                   .field("partSwarmCount", &Snake::partSwarmCount)
                                                                   .operation("Regenerate", &Snake::Regenerate)
                                                                   .operation("Clear", &Snake::Clear);
                                                             }};
}  // namespace
