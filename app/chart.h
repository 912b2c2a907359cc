#pragma once
// A small RGB raster for the maker's charts: filled rectangles, lines and text in the
// default font, written as PNG. Coordinates are pixels, origin top-left.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

class ChartImage {
 public:
  ChartImage(int width, int height, Rgb background);

  int width() const { return width_; }
  int height() const { return height_; }

  void fillRect(int x0, int y0, int x1, int y1, Rgb colour);
  void horizontalLine(int x0, int x1, int y, Rgb colour) { fillRect(x0, y, x1, y + 1, colour); }
  void verticalLine(int x, int y0, int y1, Rgb colour) { fillRect(x, y0, x + 1, y1, colour); }

  enum class Align { Left, Centre, Right };
  // One line of text with its baseline at y; nothing when the default font is missing.
  void text(std::string_view utf8, int x, int y, float size, Rgb colour, Align align = Align::Left);
  // Width of the text in pixels (0 without a font).
  float measure(std::string_view utf8, float size) const;

  // Returns an empty string on success, else the reason.
  std::string writePng(const std::filesystem::path& file) const;

 private:
  void blend(int x, int y, Rgb colour, float coverage);

  int width_, height_;
  std::vector<std::uint8_t> pixels_;  // RGB rows, top row first
};
