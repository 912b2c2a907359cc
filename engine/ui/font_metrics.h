#pragma once
// Font metrics for text layout. The drawing back end installs the metrics of the real
// font (FontFaceMetrics over the baked font); until then, and in tests, a fixed-width
// stand-in keeps layout working: every glyph advances 0.55 of the font size, ascent 0.8
// and line height 1.15 of it.

namespace engine {

class Font;

class FontMetrics {
 public:
  virtual ~FontMetrics() = default;
  virtual float advance(char32_t codepoint, float fontSize) const = 0;
  // Distance from the top of a line to its baseline.
  virtual float ascent(float fontSize) const = 0;
  virtual float lineHeight(float fontSize) const = 0;
};

class DefaultFontMetrics final : public FontMetrics {
 public:
  float advance(char32_t, float fontSize) const override { return 0.55f * fontSize; }
  float ascent(float fontSize) const override { return 0.8f * fontSize; }
  float lineHeight(float fontSize) const override { return 1.15f * fontSize; }
};

// The glyph advances and vertical metrics of a baked font (which must outlive it).
class FontFaceMetrics final : public FontMetrics {
 public:
  explicit FontFaceMetrics(const Font& font) : font_(font) {}
  float advance(char32_t codepoint, float fontSize) const override;
  float ascent(float fontSize) const override;
  float lineHeight(float fontSize) const override;

 private:
  const Font& font_;
};

const FontMetrics& fontMetrics();
// nullptr restores the default. The caller keeps the metrics alive while installed.
void setFontMetrics(const FontMetrics* metrics);
// Changes with every setFontMetrics, so cached layouts know to redo themselves.
int fontMetricsVersion();

}  // namespace engine
