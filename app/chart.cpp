/*
 * Draws rectangles and text into one in-memory RGB buffer and encodes it as PNG. Solid shapes go
 * through fillRect, which clips to the image and overwrites. Glyphs go through text, which turns
 * font quads into a coverage per pixel and hands it to blend, which mixes the colour with what is
 * already there. Order therefore matters: a rectangle drawn later covers earlier text.
 */
#include "app/chart.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

#include "engine/text/font.h"

ChartImage::ChartImage(int width, int height, Rgb background)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 3) {
  fillRect(0, 0, width, height, background);
}

// The end coordinates are exclusive and both ends are clamped, so on a 100 pixel wide image x from
// -5 to 3 paints columns 0 to 2. Reversed bounds leave the loops empty.
void ChartImage::fillRect(int x0, int y0, int x1, int y1, Rgb colour) {
  x0 = std::clamp(x0, 0, width_);
  x1 = std::clamp(x1, 0, width_);
  y0 = std::clamp(y0, 0, height_);
  y1 = std::clamp(y1, 0, height_);
  for (int y = y0; y < y1; ++y) {
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x0) * 3];
    for (int x = x0; x < x1; ++x, p += 3) {
      p[0] = colour.r;
      p[1] = colour.g;
      p[2] = colour.b;
    }
  }
}

// Pixels off the image are dropped here, so text may run past an edge. Coverage is a weight from 0
// to 1: going from 200 to 100 at 0.25 gives 175.
void ChartImage::blend(int x, int y, Rgb colour, float coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 3];
  const auto mix = [coverage](std::uint8_t from, std::uint8_t to) {
    return static_cast<std::uint8_t>(std::lround(from + (to - from) * std::min(coverage, 1.0f)));
  };
  p[0] = mix(p[0], colour.r);
  p[1] = mix(p[1], colour.g);
  p[2] = mix(p[2], colour.b);
}

float ChartImage::measure(std::string_view utf8, float size) const {
  const engine::Font* font = engine::Font::defaultFont();
  return font ? font->measure(utf8, size) : 0.0f;
}

void ChartImage::text(std::string_view utf8, int x, int y, float size, Rgb colour, Align align) {
  const engine::Font* font = engine::Font::defaultFont();
  if (!font) return;
  float pen = static_cast<float>(x);
  if (align == Align::Centre) pen -= font->measure(utf8, size) / 2;
  if (align == Align::Right) pen -= font->measure(utf8, size);
  const int atlasW = font->atlasWidth(), atlasH = font->atlasHeight();
  const std::vector<unsigned char>& atlas = font->atlas();
  std::size_t i = 0;
  while (i < utf8.size()) {
    engine::GlyphQuad q{};
    // nextCodepoint has to move i forward, as nothing else in the loop does; that is why skipping
    // a glyph with continue still ends.
    if (!font->quad(engine::Font::nextCodepoint(utf8, i), size, pen, static_cast<float>(y), q)) continue;
    // A quad without area has nothing to draw and would make the divisions below divide by zero.
    if (q.x1 <= q.x0 || q.y1 <= q.y0) continue;
    // Each output pixel averages the atlas texels under it (the atlas is baked larger).
    const float du = (q.u1 - q.u0) * atlasW / (q.x1 - q.x0), dv = (q.v1 - q.v0) * atlasH / (q.y1 - q.y0);
    for (int py = static_cast<int>(std::floor(q.y0)); py < static_cast<int>(std::ceil(q.y1)); ++py) {
      for (int px = static_cast<int>(std::floor(q.x0)); px < static_cast<int>(std::ceil(q.x1)); ++px) {
        // The texels under the pixel, kept inside this glyph's cell of the atlas.
        const float su = q.u0 * atlasW + (px - q.x0) * du, sv = q.v0 * atlasH + (py - q.y0) * dv;
        const int tx0 = std::max(static_cast<int>(q.u0 * atlasW), static_cast<int>(std::floor(su)));
        const int ty0 = std::max(static_cast<int>(q.v0 * atlasH), static_cast<int>(std::floor(sv)));
        const int tx1 = std::min(static_cast<int>(std::ceil(q.u1 * atlasW)), static_cast<int>(std::ceil(su + du)));
        const int ty1 = std::min(static_cast<int>(std::ceil(q.v1 * atlasH)), static_cast<int>(std::ceil(sv + dv)));
        int sum = 0, count = 0;
        for (int ty = std::max(ty0, 0); ty < std::min(ty1, atlasH); ++ty)
          for (int tx = std::max(tx0, 0); tx < std::min(tx1, atlasW); ++tx, ++count)
            sum += atlas[static_cast<std::size_t>(ty) * atlasW + tx];
        // Averaged over the whole footprint, so a pixel half outside the glyph is half covered.
        const float area = std::max(1.0f, du * dv);
        // With du and dv of 2 the area is 4, so a pixel with only two full texels in the cell gets
        // 510 / (255 * 4) = 0.5. Rounding outwards can gather more texels than the area, and
        // dividing by the larger of the two keeps coverage at 1 or below.
        if (count > 0) blend(px, py, colour, static_cast<float>(sum) / (255.0f * std::max(area, float(count))));
      }
    }
  }
}

std::string ChartImage::writePng(const std::filesystem::path& file) const {
  // The last argument is the row stride in bytes: rows are packed, three bytes per pixel. A zero
  // result means failure.
  if (!stbi_write_png(file.c_str(), width_, height_, 3, pixels_.data(), width_ * 3))
    return "cannot write " + file.string();
  return {};
}
