// The balance chart keeps its title inside the picture, whatever the range's length.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/balance.h"
#include "app/balance_chart.h"
#include "tests/harness/harness.h"

namespace {

// Draws a range of `count` levels; returns the rightmost dark pixel of the title's band
// (-1 when nothing could be drawn) and the chart's width.
std::pair<int, int> titleEnd(int count) {
  testing_support::TempDir dir;
  std::vector<LevelBalance> levels(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    levels[i].level = i;
    levels[i].runs = 60;
    levels[i].wins = 30;
    levels[i].meanDuration = 50;
    levels[i].meanScore = 300;
  }
  const auto chart = dir.path() / "chart.png";
  if (!writeBalanceChart(levels, chart).empty()) return {-1, 0};
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(chart.c_str(), &w, &h, &channels, 3);
  if (!pixels) return {-1, 0};
  int rightmost = -1;
  for (int y = 8; y < 40; ++y)
    for (int x = 0; x < w; ++x)
      if (pixels[(y * w + x) * 3] < 128) rightmost = std::max(rightmost, x);
  stbi_image_free(pixels);
  return {rightmost, w};
}

TEST(BalanceChartTest, TheTitleEndsBeforeTheRightEdge) {
  for (int count : {1, 12, 30, 60}) {
    const auto [rightmost, width] = titleEnd(count);
    EXPECT_GT(rightmost, width / 3) << count << " levels: no title drawn";
    EXPECT_LT(rightmost, width - 8) << count << " levels: the title runs to the edge";
  }
}

}  // namespace
