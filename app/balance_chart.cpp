/*
 * Turns the per-level summaries of a balance into one PNG of three stacked bar panels: win rate,
 * duration and score. writeBalanceChart sizes the image from the number of levels, scales the
 * duration and score panels to their tallest whisker, then hands each Panel to drawPanel, which
 * reads the numbers through the panel's callbacks. Both functions work out a level's centre from
 * kLeft and the slot width, so the level labels under the last panel line up with the bars above;
 * a change to that formula must be made in both.
 */
#include "app/balance_chart.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iomanip>
#include <sstream>

#include "app/chart.h"

namespace {

constexpr Rgb kBackground{250, 250, 247};
constexpr Rgb kInk{40, 40, 48};
constexpr Rgb kGrid{222, 222, 218};
constexpr Rgb kAxis{120, 120, 128};
constexpr Rgb kWin{64, 160, 96};
constexpr Rgb kWinUnrevived{30, 96, 58};
constexpr Rgb kLoss{214, 92, 76};
constexpr Rgb kDuration{70, 120, 200};
constexpr Rgb kScore{222, 150, 50};

// Pixels around the panels: kLeft holds the right-aligned tick labels, kTop the chart title and
// the first panel's title, kBottom the three rows of text under the last panel.
constexpr int kLeft = 76, kRight = 24, kTop = 78, kPanelHeight = 190, kPanelGap = 44, kBottom = 60;

std::string format(double value, int decimals) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(decimals) << value;
  return s.str();
}

// The smallest of 1, 2, 2.5, 5 times a power of ten that is at least `value`.
double niceCeiling(double value) {
  // Nothing to scale, as when no level has a score. Returning 1 keeps log10 off zero and gives
  // drawPanel a maximum it can divide by.
  if (value <= 0) return 1;
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  // For 37 the power is 10, and 10, 20 and 25 are too small, so the result is 50.
  for (double step : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (step * power >= value) return step * power;
  return 10 * power;
}

// One row of the chart. maximum must be above zero, since bar heights are fractions of it.
struct Panel {
  const char* title;
  Rgb colour;
  std::function<double(const LevelBalance&)> value;
  std::function<double(const LevelBalance&)> spread;  // null: no whiskers
  std::function<std::string(double)> label;
  double maximum;
  std::function<double(const LevelBalance&)> inner = nullptr;  // a narrower bar inside, or null
  Rgb innerColour{};
};

void drawPanel(ChartImage& img, const Panel& p, const std::vector<LevelBalance>& levels, int top, int slot) {
  const int bottom = top + kPanelHeight;
  const int right = img.width() - kRight;
  img.text(p.title, kLeft, top - 12, 16, kInk);
  // Pixel rows grow downwards, so 0 lands on bottom and p.maximum on top: 0.5 of 1.0 lies 95
  // pixels above bottom.
  const auto yOf = [&](double v) { return bottom - static_cast<int>(std::lround(kPanelHeight * v / p.maximum)); };
  for (int tick = 0; tick <= 4; ++tick) {
    const double v = p.maximum * tick / 4;
    const int y = yOf(v);
    img.horizontalLine(kLeft, right, y, tick == 0 ? kAxis : kGrid);
    img.text(p.label(v), kLeft - 8, y + 5, 13, kAxis, ChartImage::Align::Right);
  }
  img.verticalLine(kLeft, top, bottom + 1, kAxis);
  const int barWidth = std::max(6, slot * 3 / 5);
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const LevelBalance& l = levels[i];
    const int centre = kLeft + slot * static_cast<int>(i) + slot / 2;
    const double v = std::clamp(p.value(l), 0.0, p.maximum);
    // Subtracting the rounded half keeps the full width when it is odd: 57 splits into 28 pixels
    // left and 29 right.
    img.fillRect(centre - barWidth / 2, yOf(v), centre + barWidth - barWidth / 2, bottom, p.colour);
    if (p.inner) {
      const double w = std::clamp(p.inner(l), 0.0, p.maximum);
      img.fillRect(centre - barWidth / 4, yOf(w), centre + barWidth / 4 + 1, bottom, p.innerColour);
    }
    int labelY = yOf(v) - 6;
    if (p.spread) {
      const double s = p.spread(l);
      // The whisker is cut off at the panel's edges, so a spread wider than the mean does not run
      // below the axis.
      const int hi = yOf(std::min(p.maximum, v + s)), lo = yOf(std::max(0.0, v - s));
      img.verticalLine(centre, hi, lo + 1, kInk);
      img.horizontalLine(centre - barWidth / 4, centre + barWidth / 4 + 1, hi, kInk);
      img.horizontalLine(centre - barWidth / 4, centre + barWidth / 4 + 1, lo, kInk);
      labelY = std::min(labelY, hi - 6);
    }
    // Values are written only when a level has 34 pixels or more, which holds up to 22 levels (760
    // / 22 gives 34, 760 / 23 gives 33).
    if (slot < 34) continue;
    // A label with no room above its bar goes inside the bar's top.
    const bool inside = labelY < top + 10;
    img.text(p.label(p.value(l)), centre, inside ? yOf(v) + 15 : labelY, 12, inside ? kBackground : kInk,
             ChartImage::Align::Centre);
  }
}

}  // namespace

std::string writeBalanceChart(const std::vector<LevelBalance>& levels, const std::filesystem::path& file) {
  const int count = std::max<int>(1, static_cast<int>(levels.size()));
  // Ten levels get 76 pixels each and an image 860 pixels wide; 100 levels are held at 14 each,
  // which widens it to 1500.
  const int slot = std::clamp(760 / count, 14, 96);
  const int width = std::max(560, kLeft + kRight + slot * count);
  const int height = kTop + 3 * kPanelHeight + 2 * kPanelGap + kBottom;
  ChartImage img(width, height, kBackground);

  double maxDuration = 0, maxScore = 0;
  for (const LevelBalance& l : levels) {
    maxDuration = std::max(maxDuration, l.meanDuration + l.sdDuration);
    maxScore = std::max(maxScore, l.meanScore + l.sdScore);
  }
  const int runs = levels.empty() ? 0 : levels.front().runs;
  const std::string range = levels.empty()
                                ? std::string()
                                : std::to_string(levels.front().level) + " to " + std::to_string(levels.back().level);
  // The title shrinks to the chart's width rather than run off its right edge.
  const std::string title = "Balance of level index " + range + ", " + std::to_string(runs) +
                            " bot runs each, with the upgrades owned by then";
  float titleSize = 20;
  while (titleSize > 11 && img.measure(title, titleSize) > static_cast<float>(width - kLeft - kRight)) titleSize -= 1;
  img.text(title, kLeft, 30, titleSize, kInk);

  const auto percent = [](double v) { return format(100 * v, 0) + "%"; };
  const auto seconds = [maxDuration](double v) { return format(v, maxDuration < 10 ? 1 : 0); };
  const auto points = [](double v) { return format(v, 0); };
  const Panel panels[] = {
      {"Win rate (inner bar: won without the revive)", kWin, [](const LevelBalance& l) { return l.winRate(); }, nullptr,
       percent, 1.0, [](const LevelBalance& l) { return l.winRateWithoutRevive(); }, kWinUnrevived},
      {"Duration in seconds (mean ± standard deviation)", kDuration,
       [](const LevelBalance& l) { return l.meanDuration; }, [](const LevelBalance& l) { return l.sdDuration; },
       seconds, niceCeiling(maxDuration)},
      {"Score (mean ± standard deviation)", kScore, [](const LevelBalance& l) { return l.meanScore; },
       [](const LevelBalance& l) { return l.sdScore; }, points, niceCeiling(maxScore)},
  };
  for (int i = 0; i < 3; ++i) drawPanel(img, panels[i], levels, kTop + i * (kPanelHeight + kPanelGap), slot);

  // Level labels under the last panel, and the timeouts of each level in red.
  const int axisY = kTop + 2 * (kPanelHeight + kPanelGap) + kPanelHeight;
  // Rounds 24 / slot up, so the centres of printed level labels stay at least 24 pixels apart: at
  // 14 pixels every second level is labelled.
  const int step = slot >= 24 ? 1 : (24 + slot - 1) / slot;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const int centre = kLeft + slot * static_cast<int>(i) + slot / 2;
    if (i % static_cast<std::size_t>(step) == 0)
      img.text(std::to_string(levels[i].level), centre, axisY + 18, 13, kInk, ChartImage::Align::Centre);
    if (levels[i].timeouts > 0 && slot >= 34)
      img.text(std::to_string(levels[i].timeouts) + " timed out", centre, axisY + 34, 11, kLoss,
               ChartImage::Align::Centre);
  }
  img.text("level index (0 is level 1)", width - kRight, axisY + 50, 13, kAxis, ChartImage::Align::Right);
  return img.writePng(file);
}
