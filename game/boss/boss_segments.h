#pragma once
// The body of a serpent boss: a chain of swarm groups, each trailing the one in front (the
// first trails the head), built as children of this object when the boss is grown. Every
// segment is a weak point: the boss counts them as armour, so the head opens once the
// whole body is shot away.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "game/swarm/follower_exact.h"

class SwarmElem;
class SwarmGroup;

class BossSegments : public engine::Component {
 public:
  // Authored.
  engine::Ref<engine::Transform> head;  // what the first segment trails; not a child of this object
  FollowerExact::FollowerConf followerConf;
  int segmentCount = 0;
  int levelsPerExtraSegment = 0;  // one more segment every this many levels; 0: never
  int maxSegmentCount = 0;        // 0: no cap
  int segmentSwarmCount = 0;      // elements per segment
  float segmentRadius = 0;
  engine::Ref<SwarmElem> segmentPrefab;  // element template; unset: the definition's

  // Built segments, head end first.
  std::vector<engine::Ref<SwarmGroup>> groups;

  // The segment count a level index gets.
  int SegmentsAt(std::int64_t levelIdx) const;
  // Builds the segments of that level as children of this object (once; later calls do
  // nothing), laid out behind the head along the object's +Z.
  void Build(std::int64_t levelIdx);
};
