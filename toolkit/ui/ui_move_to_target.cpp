/*
 * Runs each move as a routine that waits, samples its start and target, and then writes the
 * anchored position once per frame until its time is used up. The finish event and the optional
 * release follow in the same routine.
 */
#include "toolkit/ui/ui_move_to_target.h"

#include <glm/vec2.hpp>

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "toolkit/pooling/pools_manager.h"

namespace VORN::OndraToolkit::UI {

void UIMoveToTarget::onEnable() { StartMove(); }

void UIMoveToTarget::start() {
  rectTransform = getComponent<engine::RectTransform>();
  if (autoStart) StartMove();
}

void UIMoveToTarget::StartMove() { startRoutine(Move()); }

// The lookup is repeated here because onEnable can start a move before start has stored the
// rectangle.
engine::RectTransform* UIMoveToTarget::Rect() {
  if (!rectTransform) rectTransform = getComponent<engine::RectTransform>();
  return rectTransform.get();
}

engine::Routine UIMoveToTarget::Move() {
  co_await engine::endOfFrame();
  co_await engine::waitSeconds(initialDelay);
  engine::RectTransform* rect = Rect();
  if (rect && target) {
    float remaining = animDuration;
    // Start and distance are sampled once, after the delay, so a target that moves later is not
    // followed.
    const glm::vec2 from = rect->anchoredPosition;
    const glm::vec2 delta = glm::vec2(target->transform().localPosition()) - from;
    while (remaining > 0) {
      remaining -= engine::Time::deltaTime();
      // With animDuration 0.5 and a first frame of 0.1 s, remaining is 0.4 and t is 0.2; if xCurve
      // gives 0.2 there, from.x 100 and delta.x 50 yield 110.
      const float t = 1.0f - remaining / animDuration;
      rect->anchoredPosition = glm::vec2(from.x + xCurve.evaluate(t) * delta.x, from.y + yCurve.evaluate(t) * delta.y);
      co_await engine::endOfFrame();
    }
  }
  // Reached without a rectangle or target too, so listeners still hear the end.
  onMoveDone.invoke();
  // The release comes last because the object may be pooled or destroyed by it, and listeners need
  // it before that.
  if (destroyOnEnd) Pooling::PoolsManager::ReleaseObject(&gameObject());
}

namespace {
const engine::Reflect<UIMoveToTarget, engine::Component> reflectUIMoveToTarget{
    "UIMoveToTarget", [](auto& r) {
      r.field("target", &UIMoveToTarget::target)
          .field("initialDelay", &UIMoveToTarget::initialDelay)
          .field("animDuration", &UIMoveToTarget::animDuration)
          .field("xCurve", &UIMoveToTarget::xCurve)
          .field("yCurve", &UIMoveToTarget::yCurve)
          .field("autoStart", &UIMoveToTarget::autoStart)
          .field("destroyOnEnd", &UIMoveToTarget::destroyOnEnd)
          .field("onMoveDone", &UIMoveToTarget::onMoveDone)
          .operation("StartMove", &UIMoveToTarget::StartMove);
    }};
}  // namespace

}  // namespace VORN::OndraToolkit::UI
