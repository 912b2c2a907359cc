#pragma once
// The registry and mover of every enemy element of the current section.
//
// Each physics step one loop pulls every alive element towards a point around its group
// (a damped spring) and lets dead ones fall until they are below the floor height; each
// frame a sweep removes the fallen ones and destroys their objects; after all per-frame
// updates NearPlayer is cleared, so it only holds between a frame's physics steps and its
// end.
//
// The manager holds the motion state of its registered elements (speed, offset, delay,
// death time, the destroy flag) in a table of contiguous columns, one row per entry of
// allElems; the elements read and write theirs there while they are registered. The step
// walks the rows a lane-full at a time (a run of elements under one parent), in three
// passes: gather (local positions from the transforms and group anchors into
// SwarmStepLanes), integrate (the arithmetic, in vector code, in and out of the parent's
// space, updating the columns in place), and write-back (transforms, offsets, flags, in
// list order). Transforms come from an arena, so consecutive elements mostly sit side by
// side; they are also prefetched a few rows ahead. The transforms stay the state of record
// of the positions: code that moves an element or its parent between steps is seen.
//
// The step walks raw pointers whose lifetime the manager guarantees: an element leaves
// the table on Clear, UnRegisterElem, the sweep, or its own destruction (SwarmElem tells
// the manager), and a group's pointer is re-validated once per physics step.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/core/core_behaviour.h"
#include "game/swarm/swarm_elem_table.h"
#include "game/swarm/swarm_step_lanes.h"

class Player;
class SwarmElem;
class SwarmGroup;
namespace engine {
class Transform;
}

class SwarmManager : public CoreBehaviour {
 public:
  // Every registered element, alive or dying, in registration order.
  std::vector<SwarmElem*> allElems;
  engine::Event<SwarmElem*> onHitElem;
  engine::Ref<Player> player;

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
  friend class SwarmElem;

  struct GroupSlot {
    engine::Ref<SwarmGroup> ref;
    SwarmGroup* group;  // null once the group object is gone
    glm::vec3 position;
    float maxRadius;
    int elemCount;  // registered elements pointing here; 0 frees the slot
  };
  // World transform of a pass's parent, cached across passes under the same parent.
  struct ParentCache {
    const engine::Transform* parent = nullptr;
    bool valid = false;
    SwarmStepLanes::Affine toWorld;
    SwarmStepLanes::Affine toLocal;
    glm::quat inverseRotation{1.0f, 0.0f, 0.0f, 0.0f};
  };

  // How many rows ahead the step prefetches transforms.
  static constexpr int kPrefetchAhead = 32;

  void OnElemDie(SwarmElem* elem);
  // Writes the state of every registration of the element.
  void SetElemState(SwarmElem* elem, const SwarmElemState& state);
  // Copies the local position and group anchor of up to count rows from first into the
  // lanes, stopping before the first row under another parent than the first one's (whose
  // transform goes into params); returns how many were copied.
  int GatherElems(int first, int count, SwarmStepLanes::Params& params);
  void SetPassParent(const engine::Transform* parent, SwarmStepLanes::Params& params);
  SwarmStepLanes::Columns ColumnsAt(int first);
  // Writes the lanes' results back: transforms, offsets, the kill-radius flag.
  void WriteBack(int first, int count);
  // A new random offset around the group and a new delay before the next one.
  [[gnu::noinline]] void DrawOffset(int row);
  void Sweep();
  void KillListed();
  void CacheParent(const engine::Transform* parent);
  void RefreshGroups();
  int GroupSlotOf(SwarmGroup* group);
  void ReleaseGroupSlot(int slot);
  // Ends the registration at row: group slot, and the element's link once it has no other.
  void Release(int row);
  // Points every element whose registry row was released at one of its remaining rows.
  void RepointReleased();
  void RemoveAt(int index);
  // Drops every occurrence of an element that is being destroyed.
  void Forget(SwarmElem* elem);
  // Hands every element its state back and unlinks it.
  void DetachAll();

  bool nearPlayer_ = false;
  SwarmElemTable table_;
  std::vector<GroupSlot> groups_;
  std::vector<int> freeGroups_;
  int lastGroupSlot_ = -1;
  std::vector<engine::Ref<SwarmElem>> killList_;
  // Elements registered more than once whose registry row was just released.
  std::vector<SwarmElem*> repoint_;
  ParentCache parentCache_;
  SwarmStepLanes lanes_;
  // Tuning read once per physics step.
  float changeDeltaDelayMax_ = 0;
};
