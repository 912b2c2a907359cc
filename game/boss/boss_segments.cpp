/*
 * Builds the boss's body as a chain of child objects, each with a swarm group and a follower aimed
 * at the link in front of it. The first successful Build() that makes segments fixes their number;
 * later calls change nothing.
 */
#include "game/boss/boss_segments.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "game/swarm/swarm_elem.h"
#include "game/swarm/swarm_group.h"

int BossSegments::SegmentsAt(std::int64_t levelIdx) const {
  std::int64_t count = segmentCount;
  // With 4 segments, one extra per 3 levels and index 7, the count is 4 + 2 = 6; a maximum of 5
  // then cuts it to 5. A maximum of 0 means no limit.
  if (levelsPerExtraSegment > 0 && levelIdx > 0) count += levelIdx / levelsPerExtraSegment;
  if (maxSegmentCount > 0) count = std::min<std::int64_t>(count, maxSegmentCount);
  return static_cast<int>(std::max<std::int64_t>(count, 0));
}

void BossSegments::Build(std::int64_t levelIdx) {
  if (!groups.empty()) return;
  // A boss grown before it enters a scene has none of its own, so the current scene creates the
  // objects. With neither, groups stays empty and a later call can still build.
  engine::Scene* owner = gameObject().scene() ? gameObject().scene() : engine::Scene::current();
  if (!owner) return;
  const int count = SegmentsAt(levelIdx);
  engine::Transform* front = head.get();
  // Positions are in this object's local space, starting at the head, or at the origin without
  // one; the first follower then has no target.
  glm::vec3 p = front ? transform().inverseTransformPoint(front->position()) : glm::vec3(0.0f);
  for (int i = 0; i < count; ++i) {
    // Stepping before placing keeps the first segment off the head: from z = 0 with a distance of
    // 2, segments sit at 2, 4 and 6.
    p.z += followerConf.targetMinDist;
    engine::GameObject* object = owner->createObject("Segment_" + std::to_string(i), &transform());
    object->transform().setLocalPosition(p);
    auto* group = object->addComponent<SwarmGroup>();
    group->initCount = segmentSwarmCount;
    group->maxRadius = segmentRadius;
    group->elemPrefabOverride = segmentPrefab;
    auto* follower = object->addComponent<FollowerExact>();
    follower->conf = followerConf;
    follower->target = front;
    groups.emplace_back(group);
    front = &object->transform();
  }
}

namespace {
const engine::Reflect<BossSegments, engine::Component> reflectBossSegments{
    "BossSegments", [](auto& r) {
      r.field("head", &BossSegments::head)
          .field("followerConf", &BossSegments::followerConf)
          .field("segmentCount", &BossSegments::segmentCount, engine::FieldRule::NonNegative)
          .field("levelsPerExtraSegment", &BossSegments::levelsPerExtraSegment, engine::FieldRule::NonNegative)
          .field("maxSegmentCount", &BossSegments::maxSegmentCount, engine::FieldRule::NonNegative)
          .field("segmentSwarmCount", &BossSegments::segmentSwarmCount, engine::FieldRule::NonNegative)
          .field("segmentRadius", &BossSegments::segmentRadius, engine::FieldRule::NonNegative)
          .field("segmentPrefab", &BossSegments::segmentPrefab);
    }};
}  // namespace
