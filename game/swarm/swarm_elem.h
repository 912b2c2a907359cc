#pragma once
// One enemy element. It has no per-frame logic of its own: the swarm manager moves every
// registered element in one loop.

#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/block_arena.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/swarm/swarm_elem_state.h"
#include "game/swarm/swarm_elem_table.h"

class HitTarget;
class SwarmGroup;

// Elements come from one arena: elements spawned together sit side by side.
class SwarmElem : public engine::Component, public engine::ArenaAllocated<SwarmElem> {
 public:
  // Authored.
  engine::Ref<HitTarget> hitTarget;
  std::vector<engine::Ref<engine::MeshRenderer>> renderers;
  engine::Ref<engine::Material> aliveMat;
  engine::Ref<engine::Material> deathMat;

  // Run time, set by the group that spawns the element.
  engine::Ref<SwarmGroup> group;
  // The template the swarm's pool made it from, when the pool keeps it once swept (see
  // swarm_elem_pool.h).
  engine::Ref<SwarmElem> madeFrom;

  // The motion state. While the element is registered it lives in the swarm manager's
  // table, in the contiguous columns its physics step runs over, and these read and write it
  // there; otherwise (before registration, after it ends, or once the manager is gone) the
  // element holds it.
  glm::vec3 currentSpeed() const { return State().currentSpeed; }
  void SetCurrentSpeed(const glm::vec3& speed);
  glm::vec3 deltaToGroup() const { return State().deltaToGroup; }
  void SetDeltaToGroup(const glm::vec3& delta);
  float changeDeltaDelay() const { return State().changeDeltaDelay; }
  void SetChangeDeltaDelay(float delay);
  // Game time of death; the element is alive while it is negative.
  float deathTime() const { return State().deathTime; }
  // Fell below the floor height: removed by the next sweep.
  bool destroy() const { return State().destroy; }
  void SetDestroy(bool value);
  SwarmElemState State() const { return SwarmElemTable::state(link_); }

  // Registers the element in the table once more (an element registered in another table
  // leaves it first).
  void JoinTable(SwarmElemTable& table);

  // Shared material swapped to deathMat, death time stamped, group count decremented.
  void OnDie();
  // A reused element starts as a new one: no group, the motion state of a new element.
  void Revive();

  ~SwarmElem() override;
  void awake() override;
  void onDestroy() override;

 private:
  template <class Edit>
  void Change(Edit edit) {
    SwarmElemState state = State();
    edit(state);
    SwarmElemTable::setState(link_, state);
  }
  void LeaveTable();

  SwarmElemLink link_;
};
