#pragma once
// The integer score of an analytics event: the score cut toward zero, held within the
// 32-bit range (a score that is not a number counts as 0).

#include <cmath>
#include <cstdint>
#include <limits>

namespace VORN::VornPellix {

inline int AnalyticsScore(float score) {
  if (std::isnan(score)) return 0;
  constexpr double lowest = std::numeric_limits<std::int32_t>::min();
  constexpr double highest = std::numeric_limits<std::int32_t>::max();
  const double cut = std::trunc(static_cast<double>(score));
  if (cut <= lowest) return std::numeric_limits<std::int32_t>::min();
  if (cut >= highest) return std::numeric_limits<std::int32_t>::max();
  return static_cast<int>(cut);
}

}  // namespace VORN::VornPellix
