#pragma once
// A font baked into a single-channel atlas with stb_truetype: glyph metrics for layout
// (headless too) and the bitmap the drawing back end uploads as a texture. Covers ASCII,
// Latin-1 and Latin Extended-A, enough for the shipped languages.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct GlyphQuad {
  float x0, y0, x1, y1;  // pixels, y down from the baseline origin
  float u0, v0, u1, v1;
};

class Font {
 public:
  // Loads and bakes the font; nullptr with a reason when the file is missing or unusable.
  static std::unique_ptr<Font> load(const std::filesystem::path& file, std::string& error);
  // The default font (DejaVu Sans copied into the build), loaded once; nullptr if absent.
  static Font* defaultFont();

  // Size in pixels the atlas was baked at; other sizes scale its metrics.
  float bakedSize() const { return bakedSize_; }
  float ascent(float size) const { return ascent_ * size / bakedSize_; }
  float descent(float size) const { return descent_ * size / bakedSize_; }
  float lineHeight(float size) const { return lineGap_ * size / bakedSize_; }

  // Advance width of a UTF-8 string at a pixel size (one line; newlines are ignored).
  float measure(std::string_view utf8, float size) const;
  // Quad of one code point with the pen at (penX, baselineY); advances penX.
  bool quad(std::uint32_t codepoint, float size, float& penX, float baselineY, GlyphQuad& out) const;

  int atlasWidth() const { return atlasSize_; }
  int atlasHeight() const { return atlasSize_; }
  const std::vector<unsigned char>& atlas() const { return pixels_; }

  // Decodes one code point from UTF-8, advancing i; invalid bytes give U+FFFD.
  static std::uint32_t nextCodepoint(std::string_view s, std::size_t& i);

 private:
  struct Glyph {
    float x0, y0, x1, y1;  // offsets at baked size
    float u0, v0, u1, v1;
    float advance;
  };
  const Glyph* find(std::uint32_t codepoint) const;

  float bakedSize_ = 48;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  int atlasSize_ = 1024;
  std::vector<unsigned char> pixels_;
  std::vector<Glyph> glyphs_;  // first range: 32..383 contiguous
  std::uint32_t firstCodepoint_ = 32;
};

}  // namespace engine
