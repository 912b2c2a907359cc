/*
 * Registers the abstract provider type with reflection as a component without any fields of its
 * own.
 */
#include "services/ads/vorn_i_ads_provider.h"

#include "engine/core/reflection.h"

namespace VORN::VornPellix::Ads {
namespace {

const engine::Reflect<VornIAdsProvider, engine::Component> reflectVornIAdsProvider{"VornIAdsProvider", [](auto&) {}};

}  // namespace
}  // namespace VORN::VornPellix::Ads
