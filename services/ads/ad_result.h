#pragma once
// How an advertisement request of the service adapter ended. Every request carries one
// callback and ends in exactly one call of it.

#include <cstdint>
#include <functional>

namespace VORN::VornPellix::Ads {

enum class AdResult : std::int32_t {
  Finished = 0,  // watched to the end
  Skipped = 1,   // the user skipped it
  Failed = 2,    // not shown: no provider, not ready, or an SDK error
};

using AdCallback = std::function<void(AdResult)>;

}  // namespace VORN::VornPellix::Ads
