#pragma once
// Starts the analytics SDK before the first frame. On iPhone it first asks for the user's
// tracking authorisation and initialises the SDK whatever the answer; elsewhere it
// initialises at once.

#include "engine/core/component.h"
#include "sdk/analytics/analytics_sdk.h"

namespace Assets::VornModules {

class VornTellurATTListener : public engine::Component, public engine::TrackingAuthorizationListener {
 public:
  void TellurATTListenerAuthorized();
  void TellurATTListenerDenied();
  void TellurATTListenerNotDetermined();
  void TellurATTListenerRestricted();

  void start() override;

 private:
  void onTrackingAuthorized() override { TellurATTListenerAuthorized(); }
  void onTrackingDenied() override { TellurATTListenerDenied(); }
  void onTrackingNotDetermined() override { TellurATTListenerNotDetermined(); }
  void onTrackingRestricted() override { TellurATTListenerRestricted(); }
};

}  // namespace Assets::VornModules
