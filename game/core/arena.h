#pragma once
// Root component of an arena template: the play area of a level. The player stands on a
// circle of `playerRotationRadius` around the world origin.

#include "game/core/core_behaviour.h"

class Arena : public CoreBehaviour {
 public:
  float playerRotationRadius = 0;

  // Editor only: restarts the game into a level played in this arena.
  void Test();
};
