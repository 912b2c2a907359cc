#pragma once
// The registry and mover of every enemy element of the current section.
//
// Each physics step one loop pulls every alive element towards a point around its group
// (a damped spring) and lets dead ones fall until they are below the floor height; each
// frame a sweep removes the fallen ones and destroys their objects; after all per-frame
// updates NearPlayer is cleared, so it only holds between a frame's physics steps and its
// end.
//
// The step runs in three passes over contiguous arrays: gather (positions, speeds and
// anchors copied into SwarmStepLanes), integrate (the arithmetic, in vector code), and
// write-back (speeds, transforms, offsets, flags, in list order). It walks raw pointers
// whose lifetime the manager guarantees: an element leaves the arrays on Clear,
// UnRegisterElem, the sweep, or its own destruction (SwarmElem tells the manager), and a
// group's pointer is re-validated once per physics step. The elements' own fields stay the
// state of record.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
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
  // An affine point transform (the upper 3x4 of a matrix), applied without a 4x4 product.
  struct Affine {
    glm::vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1}, t{0, 0, 0};
    static Affine of(const glm::mat4& m);
    glm::vec3 apply(const glm::vec3& p) const {
      return {x.x * p.x + y.x * p.y + z.x * p.z + t.x, x.y * p.x + y.y * p.y + z.y * p.z + t.y,
              x.z * p.x + y.z * p.y + z.z * p.z + t.z};
    }
  };
  // World transform of the element's parent, cached across consecutive elements.
  struct ParentCache {
    const engine::Transform* parent = nullptr;
    bool valid = false;
    Affine toWorld;
    Affine toLocal;
    glm::quat inverseRotation{1.0f, 0.0f, 0.0f, 0.0f};
  };

  void OnElemDie(SwarmElem* elem);
  // Copies every element's position, speed and anchor into the lanes.
  void GatherElems(int count);
  // Write the lanes' results back: speed, transform, offsets, flags.
  void UpdateElem(int index, float dt);
  void UpdateAliveElem(int index, float dt);
  void UpdateDeadElem(int index);
  void Sweep();
  void KillListed();
  glm::vec3 WorldPosition(const engine::Transform& transform);
  // Writes the moved position, the new speed and the heading; returns the world position.
  glm::vec3 MoveElem(int index);
  void RefreshParent(const engine::Transform* parent) {
    if (!parentCache_.valid || parentCache_.parent != parent) CacheParent(parent);
  }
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
  float destroyY_ = 0;
};
