#pragma once
// Root component of a section template: one wave of a level. Setup gathers the section's
// active shapes and spawners, aims them at the player and spawns its groups' elements;
// nothing moves until play starts. A spawner leaves `allSpawner` when it dies.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

class CoreDef;
class Player;
class SwarmManager;
class SwarmShape;
class SwarmSpawner;

class Section : public engine::Component {
 public:
  int difficulty = 0;
  std::vector<engine::Ref<SwarmShape>> allShapes;
  std::vector<engine::Ref<SwarmSpawner>> allSpawner;

  // `def` is not used.
  void Setup(const CoreDef* def, SwarmManager* swarmManager, Player* playerTarget);
  // Editor only: restarts the game into a level made of this section (between the initial
  // and final sections).
  void Test();

 private:
  void RemoveSpawner(SwarmSpawner* spawner);
};
