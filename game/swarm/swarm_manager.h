#pragma once
// The registry and mover of every enemy element of the current section.
//
// Each physics step one loop pulls every alive element towards a point around its group
// (a damped spring) and lets dead ones fall until they are below the floor height; each
// frame a sweep removes the fallen ones and destroys their objects; after all per-frame
// updates NearPlayer is cleared, so it only holds between a frame's physics steps and its
// end.
//
// The step walks the elements a lane-full at a time (a run of elements under one parent),
// in three passes: gather (local positions, speeds and anchors copied into
// SwarmStepLanes), integrate (the arithmetic, in vector code, in and out of the parent's
// space), and write-back (speeds, transforms, offsets, flags, in list order). Elements and
// transforms come from arenas, so consecutive elements mostly sit side by side; their
// lines are also prefetched a few elements ahead. The step walks raw pointers whose
// lifetime the manager guarantees: an element leaves the arrays on Clear, UnRegisterElem,
// the sweep, or its own destruction (SwarmElem tells the manager), and a group's pointer
// is re-validated once per physics step. The elements' own fields stay the state of
// record: the step reads and writes them every time, so code that sets them between steps
// is seen.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/core/core_behaviour.h"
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

  // Hot data of one element, parallel to allElems.
  struct ElemSlot {
    engine::Transform* transform;
    int group;  // index into groups_
  };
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

  // How many elements ahead the step and the sweep prefetch.
  static constexpr std::size_t kPrefetchAhead = 32;

  void OnElemDie(SwarmElem* elem);
  void Prefetch(std::size_t index) const;
  // Copies the position, speed and anchor of up to count elements from first into the
  // lanes, stopping before the first element under another parent than the first one's
  // (whose transform goes into params); returns how many were copied.
  int GatherElems(int first, int count, SwarmStepLanes::Params& params);
  void SetPassParent(const engine::Transform* parent, SwarmStepLanes::Params& params);
  // Write the lanes' results back: speed, transform, offsets, flags.
  void WriteBack(int first, int count, float dt);
  void UpdateElem(int index, int lane, float dt);
  void UpdateAliveElem(int index, int lane, float dt);
  void UpdateDeadElem(int index, int lane);
  // A new random offset around the group and a new delay before the next one.
  [[gnu::noinline]] void DrawOffset(SwarmElem& elem, int group);
  void Sweep();
  void KillListed();
  // Writes the new speed, the moved position and the heading.
  void MoveElem(int index, int lane);
  void CacheParent(const engine::Transform* parent);
  void RefreshGroups();
  int GroupSlotOf(SwarmGroup* group);
  void ReleaseGroupSlot(int slot);
  // Ends one registration of the element at index (group slot, the element's link).
  void Release(std::size_t index);
  void RemoveAt(int index);
  // Drops every occurrence of an element that is being destroyed.
  void Forget(SwarmElem* elem);
  void DetachAll();

  bool nearPlayer_ = false;
  std::vector<ElemSlot> slots_;
  std::vector<GroupSlot> groups_;
  std::vector<int> freeGroups_;
  int lastGroupSlot_ = -1;
  std::vector<engine::Ref<SwarmElem>> killList_;
  ParentCache parentCache_;
  SwarmStepLanes lanes_;
  // Tuning read once per physics step.
  float changeDeltaDelayMax_ = 0;
};
