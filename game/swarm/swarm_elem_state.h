#pragma once

#include <glm/vec3.hpp>

// The run-time motion state of one swarm element.
struct SwarmElemState {
  glm::vec3 currentSpeed{0.0f};  // world units per second
  glm::vec3 deltaToGroup{0.0f};  // offset from the group position of the point pulled to
  float changeDeltaDelay = 0;    // seconds before a new offset is drawn
  float deathTime = -1;          // game time of death; alive while negative
  bool destroy = false;          // fell below the floor height: removed by the next sweep
};
