/*
 * Registers the service configuration's fields under string names, giving the engine's reflection
 * access to them.
 */
#include "services/adapter/vorn_pellix_def.h"

#include "engine/core/reflection.h"

namespace VORN::VornPellix {
namespace {

// Registered without a base type, as this is a plain value that lives inside VornPellixDef and not
// an asset of its own.
const engine::Reflect<VornPellixPlatformConf> reflectVornPellixPlatformConf{
    "VornPellixPlatformConf", [](auto& r) {
      r.field("rewardedPlacementId", &VornPellixPlatformConf::rewardedPlacementId)
          .field("simplePlacementId", &VornPellixPlatformConf::simplePlacementId)
          .field("bannerPlacementId", &VornPellixPlatformConf::bannerPlacementId)
          .field("gameId", &VornPellixPlatformConf::gameId);
    }};

const engine::Reflect<VornPellixDef, engine::Asset> reflectVornPellixDef{
    "VornPellixDef", [](auto& r) {
      // The strings are separate from the member names, so renaming a member in C++ leaves the
      // registered name unchanged until the string is edited as well.
      r.field("androidConf", &VornPellixDef::androidConf)
          .field("iosConf", &VornPellixDef::iosConf)
          .field("testMode", &VornPellixDef::testMode)
          .field("enablePerPlacementLoad", &VornPellixDef::enablePerPlacementLoad)
          .field("maxNoAdsGames", &VornPellixDef::maxNoAdsGames)
          .field("minDelayBetweenAds", &VornPellixDef::minDelayBetweenAds);
    }};

}  // namespace
}  // namespace VORN::VornPellix
