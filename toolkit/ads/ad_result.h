#pragma once
// How an advertisement request ended, told once per request.

#include <cstdint>
#include <functional>

namespace VORN::OndraToolkit::Ads {

enum class AdResult : std::int32_t { Finished = 0, Skipped = 1, Failed = 2 };

using AdCallback = std::function<void(AdResult)>;

}  // namespace VORN::OndraToolkit::Ads
