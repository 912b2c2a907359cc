#pragma once
// The press sound of the UI: every button and switch below this component's object (the
// UI root), inactive ones included, plays pressSFX when it is used. Through the UI mixer
// group under the sound effects, so the sound switch silences it with every other effect.
// Controls made after its creation (the developer panel's lists) stay silent.

#include "engine/core/component.h"
#include "engine/core/event_subscriptions.h"
#include "toolkit/audio/sfx.h"

class UIPressSounds : public engine::Component {
 public:
  VORN::OndraToolkit::SFX pressSFX;  // authored

  void awake() override;
  void onDestroy() override;

 private:
  void Play();

  engine::EventSubscriptions subscriptions_;
};
