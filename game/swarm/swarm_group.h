#pragma once
// An invisible anchor that, when spawned, creates its enemy elements and registers them
// with the swarm manager; the elements then hover around the group's position. The
// elements are not children of the group: the manager's spring pulls them along.

#include <optional>

#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "game/core/core_behaviour.h"

class SwarmElem;
class SwarmManager;
namespace engine {
class Transform;
}

class SwarmGroup : public CoreBehaviour {
 public:
  // Authored.
  int initCount = 0;
  float maxRadius = 0;  // hover offsets stay inside this sphere; the initial scatter twice it
  engine::Ref<SwarmElem> elemPrefabOverride;

  engine::Ref<SwarmManager> manager;

  // Elements of the group still alive.
  int RemainingCount() const { return remainingCount_; }

  // Creates initCount elements under parent, at initPos when given, otherwise scattered
  // around the group, and registers them with the manager.
  void Spawn(SwarmManager* swarmManager, engine::Transform* parent, std::optional<glm::vec3> initPos = std::nullopt);
  void KillAll();
  // One element fewer; an element's death counts its group down through it.
  void OnElemDestroyed();

 private:
  int remainingCount_ = 0;
};
