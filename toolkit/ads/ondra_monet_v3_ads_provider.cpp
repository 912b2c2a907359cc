/*
 * Registers OndraMonetV3AdsProvider as an IAdsProvider, with its placement ids, game ids and debug
 * flag as fields.
 */
#include "toolkit/ads/ondra_monet_v3_ads_provider.h"

#include "engine/core/reflection.h"

namespace VORN::OndraToolkit::Ads {
namespace {

const engine::Reflect<OndraMonetV3AdsProvider, IAdsProvider> reflectOndraMonetV3AdsProvider{
    "OndraMonetV3AdsProvider", [](auto& r) {
      // The strings are the names the fields are registered under, separate from the C++ members,
      // so renaming a member does not rename its field.
      r.field("rewardedPlacementId", &OndraMonetV3AdsProvider::rewardedPlacementId)
          .field("simplePlacementId", &OndraMonetV3AdsProvider::simplePlacementId)
          .field("bannerPlacementId", &OndraMonetV3AdsProvider::bannerPlacementId)
          .field("androidGameId", &OndraMonetV3AdsProvider::androidGameId)
          .field("iosGameId", &OndraMonetV3AdsProvider::iosGameId)
          .field("debugMode", &OndraMonetV3AdsProvider::debugMode);
    }};

}  // namespace
}  // namespace VORN::OndraToolkit::Ads
