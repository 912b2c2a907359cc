/*
 * Awake hooks Burst to the core controller's onGameWon, and the subscription stays until the
 * object is destroyed. Burst is also registered as a reflected operation, so it can run without a
 * win.
 */
#include "game/fx/confetti.h"

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "game/core/core_controller.h"

void Confetti::awake() {
  // An authored reference is kept; the scene is searched only when there is none. If that finds
  // nothing either, no event is subscribed.
  if (!coreController && scene()) coreController = scene()->findObjectOfType<CoreController>(true);
  if (CoreController* core = coreController.get()) subscriptions_.Add(*core, core->onGameWon, [this] { Burst(); });
}

void Confetti::Burst() {
  // Disabling does not unsubscribe, so the win event can still arrive here and has to be ignored.
  if (!isActiveAndEnabled()) return;
  if (spawnPoint) VORN::OndraToolkit::FX::TryPlayInstance(confettiFx.get(), spawnPoint.get());
}

namespace {
const engine::Reflect<Confetti, engine::Component> reflectConfetti{"Confetti", [](auto& r) {
                                                                     r.field("coreController",
                                                                             &Confetti::coreController)
                                                                         .field("confettiFx", &Confetti::confettiFx)
                                                                         .field("spawnPoint", &Confetti::spawnPoint)
                                                                         .operation("Burst", &Confetti::Burst);
                                                                   }};
}  // namespace
