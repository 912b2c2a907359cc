#pragma once
// A burst of confetti when a level is won: the authored effect (particle systems of a
// content template) played at the spawn point, authored below and in front of the camera,
// so it rises and falls across the view while the victory screen comes in.

#include "engine/core/component.h"
#include "engine/core/event_subscriptions.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "toolkit/effects/fx.h"

class CoreController;

class Confetti : public engine::Component {
 public:
  // Authored; coreController defaults to the scene's. Without a spawn point, no burst.
  engine::Ref<CoreController> coreController;
  engine::Ref<VORN::OndraToolkit::FX> confettiFx;
  engine::Ref<engine::Transform> spawnPoint;

  void Burst();

  void awake() override;
  void onDestroy() override { subscriptions_.Clear(); }

 private:
  engine::EventSubscriptions subscriptions_;
};
