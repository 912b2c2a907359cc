/*
 * Kills trigger a shake and a vibration, each behind its own timer, and a completed section slows
 * the clock. The intervals and the hold are measured in real time, so the slowed clock does not
 * stretch them. The routine and onDisable both finish a hit-stop through EndHitStop, and
 * hitStopping_ makes the second call harmless.
 */
#include "game/fx/kill_feedback.h"

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "game/core/core_controller.h"
#include "game/swarm/swarm_manager.h"
#include "toolkit/effects/fx_cam_animator.h"
#include "toolkit/vibration/vibration_manager.h"

void KillFeedback::awake() {
  if (!swarmManager && scene()) swarmManager = scene()->findObjectOfType<SwarmManager>(true);
  if (!coreController && scene()) coreController = scene()->findObjectOfType<CoreController>(true);
  if (SwarmManager* swarm = swarmManager.get())
    subscriptions_.Add(*swarm, swarm->onHitElem, [this](SwarmElem*) { OnKill(); });
  if (CoreController* core = coreController.get())
    subscriptions_.Add(*core, core->onSectionCompleted, [this] { OnSectionCompleted(); });
}

void KillFeedback::OnKill() {
  if (!isActiveAndEnabled()) return;
  const float now = engine::Time::unscaledTime();
  if (!shakeTrigger.empty() && now - lastShake_ >= minShakeInterval) {
    // Noted before the camera is looked up, so the interval also runs when there is no animator to
    // trigger.
    lastShake_ = now;
    engine::Camera* camera = engine::Camera::main();
    if (auto* cam = camera ? camera->getComponent<VORN::OndraToolkit::FXCamAnimator>() : nullptr)
      cam->Trigger(shakeTrigger);
  }
  // Timed apart from the shake: with the default intervals, kills at 1.00, 1.13 and 1.26 all
  // shake, but only the first and last vibrate.
  if (vibrate && now - lastVibration_ >= minVibrationInterval) {
    lastVibration_ = now;
    using VORN::OndraToolkit::Vibration::VibrationManager;
    VibrationManager::Vibrate(VibrationManager::VibrationType::SMALL);
  }
}

void KillFeedback::OnSectionCompleted() {
  // A section completed during a hit-stop neither restarts nor lengthens it.
  if (!isActiveAndEnabled() || hitStopDuration <= 0 || hitStopping_) return;
  if (engine::Time::timeScale() == 0.0f) return;  // paused: nothing to hold
  hitStopping_ = true;
  // With the defaults, 0.12 real seconds at a scale of 0.15 move the game on by only 0.018
  // seconds.
  engine::Time::setTimeScale(hitStopScale);
  startRoutine(HitStop());
}

engine::Routine KillFeedback::HitStop() {
  co_await engine::waitRealSeconds(hitStopDuration);
  EndHitStop();
}

// Someone else may own the clock by now (a pause): the hit-stop then just ends.
void KillFeedback::EndHitStop() {
  if (!hitStopping_) return;
  hitStopping_ = false;
  // hitStopScale must stay the same during a hit-stop, or this comparison fails and the clock
  // stays slowed.
  if (engine::Time::timeScale() == hitStopScale) engine::Time::setTimeScale(1.0f);
}

// Without this, a routine that never resumes after the disabling would leave the game slowed.
void KillFeedback::onDisable() { EndHitStop(); }

namespace {
const engine::Reflect<KillFeedback, engine::Component> reflectKillFeedback{
    "KillFeedback", [](auto& r) {
      r.field("swarmManager", &KillFeedback::swarmManager)
          .field("coreController", &KillFeedback::coreController)
          .field("shakeTrigger", &KillFeedback::shakeTrigger)
          .field("minShakeInterval", &KillFeedback::minShakeInterval)
          .field("vibrate", &KillFeedback::vibrate)
          .field("minVibrationInterval", &KillFeedback::minVibrationInterval)
          .field("hitStopScale", &KillFeedback::hitStopScale)
          .field("hitStopDuration", &KillFeedback::hitStopDuration);
    }};
}  // namespace
