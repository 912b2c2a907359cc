/*
 * Looks up the running platform in the configured entries and opens the matching page. Callers
 * without a reference go through TryOpenRating, which finds the scene's instance first.
 */
#include "toolkit/app_utils/rating_manager.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"

namespace VORN::OndraToolkit {

bool RatingManager::OpenRating() {
  const engine::RuntimePlatform running = engine::Application::platform();
  if (conf)
    for (const RatingPlatformConf& entry : conf->platformsConf)
      if (entry.platform == running) {
        // The first match wins, so a second entry for the same platform has no effect.
        engine::Application::openURL(entry.ratingUrl);
        return true;
      }
  // Reached both when conf is unset and when no entry matches.
  engine::logError("OpenRating called but no conf defined for current platform.", this);
  return false;
}

void RatingManager::TryOpenRating() {
  auto manager = Instance();
  if (!manager) {
    engine::logError("TryOpenRating but there is not RatingManager instance in the scene.");
    return;
  }
  manager->OpenRating();
}

namespace {
const engine::Reflect<RatingManager, engine::Component> reflectRatingManager{
    "RatingManager", [](auto& r) {
      r.field("conf", &RatingManager::conf).operation("TryOpenRating", &RatingManager::TryOpenRatingFromControl);
    }};
}  // namespace

}  // namespace VORN::OndraToolkit
