/*
 * Takes one of two routes to the same analytics initialisation: directly, or through a permission
 * request to which this component passes itself as the listener. Each of the four possible answers
 * arrives in a private override that forwards to a public method, and that method initialises the
 * SDK.
 */
#include "game/analytics/vorn_tellur_att_listener.h"

#include "engine/system/application.h"
#include "engine/core/reflection.h"

namespace Assets::VornModules {
namespace {

const engine::Reflect<VornTellurATTListener, engine::Component> reflectVornTellurATTListener{"VornTellurATTListener",
                                                                                             [](auto&) {}};

}  // namespace

void VornTellurATTListener::start() {
  // On this branch start itself initialises nothing; that waits until one of the four answer
  // callbacks runs.
  if (engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer)
    engine::analyticsSdk().requestTrackingAuthorization(*this);
  else
    engine::analyticsSdk().initialize();
}

// The outcome is not used: the SDK starts whatever the user answered.
void VornTellurATTListener::TellurATTListenerAuthorized() { engine::analyticsSdk().initialize(); }
void VornTellurATTListener::TellurATTListenerDenied() { engine::analyticsSdk().initialize(); }
void VornTellurATTListener::TellurATTListenerNotDetermined() { engine::analyticsSdk().initialize(); }
void VornTellurATTListener::TellurATTListenerRestricted() { engine::analyticsSdk().initialize(); }

}  // namespace Assets::VornModules
