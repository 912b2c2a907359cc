/*
 * Runs a per-frame countdown that ends by handing the component's object to the pool manager, and
 * registers the authored fields for reflection.
 */
#include "toolkit/spawners/delayed_destroy.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "toolkit/pooling/pools_manager.h"

namespace VORN::OndraToolkit {

void DelayedDestroy::update() {
  // With 0.05 left and a 0.1 second frame, this reaches -0.05 and releases in that frame.
  remainingDelay -= unscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
  if (remainingDelay <= 0) Pooling::PoolsManager::ReleaseObject(&gameObject());
}

namespace {
const engine::Reflect<DelayedDestroy, engine::Component> reflectDelayedDestroy{
    "DelayedDestroy",
    [](auto& r) { r.field("delay", &DelayedDestroy::delay).field("unscaledTime", &DelayedDestroy::unscaledTime); }};
}  // namespace

}  // namespace VORN::OndraToolkit
