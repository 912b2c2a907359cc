#pragma once
// What an ordinary kill feels like, on top of its effect: a light camera shake and a light
// vibration, each at most once per interval of real time so a wave dying at once does not
// drown the big feedback kept for spawners. The kill that completes a section holds the
// game clock nearly still for a moment (a hit-stop).

#include <string>

#include "engine/core/component.h"
#include "engine/core/event_subscriptions.h"
#include "engine/core/object.h"

class CoreController;
class SwarmManager;

class KillFeedback : public engine::Component {
 public:
  // Authored; the two references default to the scene's.
  engine::Ref<SwarmManager> swarmManager;
  engine::Ref<CoreController> coreController;
  std::string shakeTrigger = "ShakeLight";  // on the main camera's FXCamAnimator; empty: none
  float minShakeInterval = 0.12f;           // seconds of real time
  bool vibrate = true;
  float minVibrationInterval = 0.25f;
  float hitStopScale = 0.15f;     // time scale during the hit-stop
  float hitStopDuration = 0.12f;  // seconds of real time; 0: none

  void OnKill();
  void OnSectionCompleted();
  bool HitStopping() const { return hitStopping_; }

  void awake() override;
  void onDisable() override;
  void onDestroy() override { subscriptions_.Clear(); }

 private:
  engine::Routine HitStop();
  void EndHitStop();

  engine::EventSubscriptions subscriptions_;
  float lastShake_ = -1e9f;
  float lastVibration_ = -1e9f;
  bool hitStopping_ = false;
};
