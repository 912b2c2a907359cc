/*
 * Registers FakeAdsProvider with the engine's reflection as an IAdsProvider and exposes its two
 * panel references. A panel left unset makes that kind of advertisement report not ready.
 */
#include "toolkit/ads/fake_ads_provider.h"

#include "engine/core/reflection.h"

namespace VORN::OndraToolkit::Ads {
namespace {

const engine::Reflect<FakeAdsProvider, IAdsProvider> reflectFakeAdsProvider{
    "FakeAdsProvider", [](auto& r) {
      r.field("fakeVideoAdObj", &FakeAdsProvider::fakeVideoAdObj)
          .field("fakeRewardedVideoAdObj", &FakeAdsProvider::fakeRewardedVideoAdObj);
    }};

}  // namespace
}  // namespace VORN::OndraToolkit::Ads
