#pragma once
// The registry and mover of every enemy element of the current section.
//
// Each physics step one loop pulls every alive element towards a point around its group
// (a damped spring) and lets dead ones fall until they are below the floor height; each
// frame a sweep removes the fallen ones and destroys their objects; after all per-frame
// updates NearPlayer is cleared, so it only holds between a frame's physics steps and its
// end.
//
// The manager's table (SwarmElemTable) is the registry: allElems, and one row of motion
// state per registered element, which the element reads and writes there through its
// handle. The step walks the rows a lane-full at a time (a run of rows under one parent),
// in three passes: sync (rows whose slot carries the store's motion bit, set by any write
// of other code since, take the pose again; the group anchors go into the lanes),
// integrate (the arithmetic, in vector code, straight over the table's columns, in and out
// of the parent's space) and write-back (the poses, straight into the store by slot, leaving the
// motion bit as it was, and the kill-radius flag); after the last pass the rows whose delay
// ran out draw new offsets, in row order.
//
// The step reaches transforms only through the table's store slots, which the table keeps
// valid: an element leaves it on Clear, UnRegisterElem, the sweep, or its own destruction,
// and a group's pointer is re-validated once per physics step.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/core/core_behaviour.h"
#include "game/core/level_scaling.h"
#include "game/swarm/swarm_elem_table.h"
#include "game/swarm/swarm_step_lanes.h"

class Player;
class SwarmElem;
class SwarmGroup;
namespace engine {
class Transform;
}  // namespace engine

class SwarmManager : public CoreBehaviour {
  // First, so that allElems can refer to it.
  SwarmElemTable table_;

 public:
  // Every registered element, alive or dying, in registration order (read-only: the table
  // keeps it).
  const std::vector<SwarmElem*>& allElems = table_.entries();
  engine::Event<SwarmElem*> onHitElem;
  engine::Ref<Player> player;
  // The current level's scaling, set at every warm-up; enemies take it as they are created.
  LevelScaling levelScaling;

  SwarmManager();
  ~SwarmManager() override;

  int ElemCount() const { return static_cast<int>(allElems.size()); }
  bool NearPlayer() const { return nearPlayer_; }

  void SetPlayer(Player* target);
  void RegisterElem(SwarmElem* elem);
  // Drops the first occurrence; destroys nothing.
  void UnRegisterElem(SwarmElem* elem);
  void KillGroup(SwarmGroup* group);
  void KillAllElem();
  // Forgets every element at once; kills and destroys nothing, raises nothing.
  void Clear();
  bool CanSpawn(int toSpawnCount);

  void fixedUpdate() override;
  void update() override;
  void lateUpdate() override;
  void onDestroy() override;

 private:
  // World transform of a pass's parent, cached across passes under the same parent.
  struct ParentCache {
    int parent = -1;  // its store slot
    bool valid = false;
    SwarmStepLanes::Affine toWorld;
    SwarmStepLanes::Affine toLocal;
    glm::quat inverseRotation{1.0f, 0.0f, 0.0f, 0.0f};
  };

  void OnElemDie(SwarmElem* elem);
  // Brings up to count rows from first up to date with their transforms, stopping before
  // the first row under another parent than the first one's (whose transform goes into
  // params) or whose transform left the table's store; returns how many rows the pass takes
  // (none when the first row's left it).
  int SyncPass(int first, int count, SwarmStepLanes::Params& params);
  void SetPassParent(int parent, SwarmStepLanes::Params& params);
  // The rows' group anchors into the lanes.
  void FillAnchors(int first, int count);
  SwarmStepLanes::Columns ColumnsAt(int first);
  // Writes the pass's moved elements to their store slots (the step's only pose write),
  // sets the kill-radius flag and lists the rows whose offset delay ran out.
  void WriteBack(int first, int count);
  // For each listed row, in row order, a new random offset around its group and a new delay
  // before the next one (drawn once every pass is done: no pass reads them).
  void DrawOffsets();
  void Sweep();
  void KillListed();
  void CacheParent(int parent);

  bool nearPlayer_ = false;
  std::vector<engine::Ref<SwarmElem>> killList_;
  ParentCache parentCache_;
  SwarmStepLanes lanes_;
  std::vector<int> draws_;  // the rows of a step due a new offset
  int drawCount_ = 0;
  // Tuning read once per physics step.
  float changeDeltaDelayMax_ = 0;
};
