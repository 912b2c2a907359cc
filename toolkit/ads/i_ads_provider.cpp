/*
 * Registers IAdsProvider as a component type with no fields, so concrete providers can name it as
 * their base.
 */
#include "toolkit/ads/i_ads_provider.h"

#include "engine/core/reflection.h"

namespace VORN::OndraToolkit::Ads {
namespace {

const engine::Reflect<IAdsProvider, engine::Component> reflectIAdsProvider{"IAdsProvider", [](auto&) {}};

}  // namespace
}  // namespace VORN::OndraToolkit::Ads
