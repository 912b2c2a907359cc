// The baked font: metrics scale with size, UTF-8 decoding, and a missing file reported.
#include "engine/text/font.h"

#include <gtest/gtest.h>

namespace {

TEST(FontTest, DefaultFontMeasuresScaledText) {
  engine::Font* font = engine::Font::defaultFont();
  ASSERT_NE(font, nullptr);
  // Widths are linear in both directions: two letters measure twice one letter, and size 24
  // measures half of size 48.
  const float a = font->measure("A", 48);
  EXPECT_GT(a, 10.0f);
  EXPECT_NEAR(font->measure("AA", 48), 2 * a, 1e-3f);
  EXPECT_NEAR(font->measure("A", 24), a / 2, 1e-3f);
  EXPECT_GT(font->measure("Éé", 48), 0.0f) << "Latin-1 letters are in the atlas";
  engine::GlyphQuad q;
  float pen = 0;
  // The pen is passed by reference and moved on by the glyph's advance, which is why it is above
  // zero afterwards.
  EXPECT_TRUE(font->quad('W', 48, pen, 0, q));
  EXPECT_LT(q.y0, 0.0f) << "glyphs rise above the baseline (y down)";
  EXPECT_GT(pen, 0.0f);
}

TEST(FontTest, Utf8Decoding) {
  struct Case {
    std::string text;
    std::vector<std::uint32_t> codepoints;
  };
  // Two bytes C3 A9 give (0x03 << 6) | 0x29 = 0xE9. A sequence cut short and a stray continuation
  // byte each give U+FFFD, and decoding carries on with the 'x' after the stray byte.
  const Case cases[] = {
      {"Az", {'A', 'z'}},
      {"\xC3\xA9", {0xE9}},
      {"\xE2\x82\xAC", {0x20AC}},
      {"\xC3", {0xFFFD}},
      {"\x80x", {0xFFFD, 'x'}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint32_t> got;
    // The call moves i past what it decoded. It has to do so for bad bytes too, or this loop would
    // not end.
    for (std::size_t i = 0; i < c.text.size();) got.push_back(engine::Font::nextCodepoint(c.text, i));
    EXPECT_EQ(got, c.codepoints) << c.text;
  }
}

TEST(FontTest, MissingFileGivesAReason) {
  std::string error;
  EXPECT_EQ(engine::Font::load("/nonexistent/font.ttf", error), nullptr);
  EXPECT_NE(error.find("cannot read font"), std::string::npos);
}

}  // namespace
