#pragma once
// Moves a UI rectangle to a target rectangle along two curves (progress along x and along
// y, as functions of normalised time), then raises onMoveDone and, with destroyOnEnd,
// releases its object (back to its pool, or destroyed when it is not pooled).
//
// A move starts each time the component is enabled, before its first frame when autoStart
// is set, and on every StartMove; each start runs its own sequence, and sequences started
// together run in step. The end position is the target's local position, read as an
// anchored position. Deactivating the object ends every sequence still running.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/math/curve.h"
#include "engine/ui/rect_transform.h"
#include "toolkit/pooling/pooled_object_listener.h"

namespace VORN::OndraToolkit::UI {

class UIMoveToTarget : public engine::Component, public PooledObjectListener {
 public:
  engine::Ref<engine::RectTransform> rectTransform;  // found before the first frame

  // Authored.
  engine::Ref<engine::RectTransform> target;
  float initialDelay = 0;
  float animDuration = 0;
  engine::Curve xCurve;
  engine::Curve yCurve;
  bool autoStart = true;
  bool destroyOnEnd = false;
  engine::Event<> onMoveDone;

  void StartMove();

  void onEnable() override;
  void start() override;

  void OnRelease() override {}
  void OnReset() override {}

 private:
  engine::Routine Move();
  engine::RectTransform* Rect();
};

}  // namespace VORN::OndraToolkit::UI
