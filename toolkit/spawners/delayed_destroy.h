#pragma once
// Gives its object back to the pool (or destroys it when it is not pooled) once a delay
// has passed, counted in game time or in real time. Handing the object out again restarts
// the delay.

#include "engine/core/component.h"
#include "toolkit/pooling/pooled_object_listener.h"

namespace VORN::OndraToolkit {

class DelayedDestroy : public engine::Component, public PooledObjectListener {
 public:
  // Authored.
  float delay = 0;            // seconds before release
  bool unscaledTime = false;  // count real time instead of game time

  float remainingDelay = 0;  // seconds left

  void start() override { remainingDelay = delay; }
  // Counts down; at or below zero releases, again every frame while the object stays.
  void update() override;

  void OnRelease() override {}
  void OnReset() override { remainingDelay = delay; }
};

}  // namespace VORN::OndraToolkit
