#pragma once
// One enemy element. It has no per-frame logic of its own: the swarm manager moves every
// registered element in one loop and reads and writes the fields below directly.

#include <cstddef>
#include <glm/vec3.hpp>
#include <new>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

class HitTarget;
class SwarmGroup;
class SwarmManager;

class SwarmElem : public engine::Component {
 public:
  // Authored.
  engine::Ref<HitTarget> hitTarget;
  std::vector<engine::Ref<engine::MeshRenderer>> renderers;
  engine::Ref<engine::Material> aliveMat;
  engine::Ref<engine::Material> deathMat;

  // Run time, set by the group that spawns the element and by the manager. These fields
  // and the manager link below share one cache line: the physics step reads and writes
  // them for every element.
  alignas(64) engine::Ref<SwarmGroup> group;
  glm::vec3 currentSpeed{0.0f};
  glm::vec3 deltaToGroup{0.0f};
  float changeDeltaDelay = 0;
  float deathTime = -1;  // game time of death; the element is alive while it is negative
  bool destroy = false;  // fell below the floor height: removed by the next sweep

  // Shared material swapped to deathMat, death time stamped, group count decremented.
  void OnDie();

  // Elements come from one arena: elements spawned together sit side by side, so the
  // manager's step walks their fields almost in sequence.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, std::align_val_t) { return operator new(size); }
  static void operator delete(void* block, std::size_t size);
  static void operator delete(void* block, std::size_t size, std::align_val_t) { operator delete(block, size); }

  ~SwarmElem() override;
  void awake() override;
  void onDestroy() override;

 private:
  friend class SwarmManager;
  // The manager holding raw pointers to this element (registrations_ of them), told when
  // the element is destroyed.
  SwarmManager* registeredIn_ = nullptr;
  int registrations_ = 0;
};
