// Rich text markup, line breaking and placement, and the font metrics hook.
#include "engine/ui/text.h"
#include "engine/text/font.h"
#include "engine/ui/font_metrics.h"
#include "engine/ui/rich_text_parser.h"
#include "engine/ui/text_layout.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::TextRun;
using engine::TextStyle;

// Writes each run as text, then b and i flags with the size, then colour as four numbers from 0 to
// 255, so a bold b at size 20 in white reads [b|b20|255,255,255,255]. Fractions are cut off, not
// rounded.
std::string describe(const std::vector<TextRun>& runs) {
  std::string out;
  for (const TextRun& run : runs) {
    const TextStyle& s = run.style;
    out += "[" + run.text + "|" + (s.bold ? "b" : "") + (s.italic ? "i" : "") +
           std::to_string(static_cast<int>(s.size)) + "|" + std::to_string(static_cast<int>(s.color.x * 255)) + "," +
           std::to_string(static_cast<int>(s.color.y * 255)) + "," + std::to_string(static_cast<int>(s.color.z * 255)) +
           "," + std::to_string(static_cast<int>(s.color.w * 255)) + "]";
  }
  return out;
}

// The cases cover tags closed out of order, a colour left open to the end, and nested colours that
// return to the outer one. Unknown tags, stray closing tags and bad values must stay in the text
// as written.
TEST(RichTextTest, ParsesTagsIntoRuns) {
  const struct {
    const char* source;
    const char* runs;
  } cases[] = {
      {"plain", "[plain|20|255,255,255,255]"},
      {"a<b>b</b>c", "[a|20|255,255,255,255][b|b20|255,255,255,255][c|20|255,255,255,255]"},
      {"<b><i>x</b>y</i>", "[x|bi20|255,255,255,255][y|i20|255,255,255,255]"},
      {"<color=#FF0000>r<color=#00ff0080>g</color>r</color>", "[r|20|255,0,0,255][g|20|0,255,0,128][r|20|255,0,0,255]"},
      {"<color=\"blue\">x</color><color=#0F0>y", "[x|20|0,0,255,255][y|20|0,255,0,255]"},
      {"<size=40>L</size><size=50%>s<size=+4>m</size></size>",
       "[L|40|255,255,255,255][s|10|255,255,255,255][m|14|255,255,255,255]"},
      {"1<br>2", "[1\n2|20|255,255,255,255]"},
      {"a < b <u>c</u> </b> <color=#12>d<size=x>", "[a < b <u>c</u> </b> <color=#12>d<size=x>|20|255,255,255,255]"},
      {"", ""},
  };
  // Relative sizes build on the enclosing size: 50% of this 20 gives 10, and +4 inside that gives
  // 14.
  const TextStyle base{glm::vec4(1.0f), 20.0f};
  // The same vector serves every case, so the parser has to replace what it holds. The empty
  // source at the end would otherwise still show the runs before it.
  std::vector<TextRun> runs;
  for (const auto& c : cases) {
    engine::parseRichText(c.source, base, runs);
    EXPECT_EQ(describe(runs), c.runs) << c.source;
  }
}

// Default metrics at size 10: 5.5 pixels per character, lines 11.5 apart, ascent 8.
std::vector<TextRun> plain(const std::string& text) { return {TextRun{text, TextStyle{glm::vec4(1.0f), 10.0f}}}; }

// Rebuilds the visible lines from the spans. A baseline lower than the last one starts a new line,
// and an equal one continues it, so spans must come in order from top to bottom. The runs must be
// those that were laid out, since spans hold offsets into their text.
std::vector<std::string> lineTexts(const std::vector<TextRun>& runs, const engine::TextLayout& layout) {
  std::vector<std::string> lines;
  // Starting far above any baseline makes the first span open a line, so lines.back() has
  // something to refer to.
  float y = 1e9f;
  for (const engine::TextSpan& span : layout.spans) {
    if (span.origin.y < y) lines.emplace_back();
    y = span.origin.y;
    lines.back() += runs[span.run].text.substr(span.begin, span.end - span.begin);
  }
  return lines;
}

// At 5.5 per character, 40 holds seven characters (38.5) but not eight (44). The two short words
// therefore go on separate lines, and the long one, which fits on no line, is split after its
// seventh letter.
TEST(TextLayoutTest, BreaksLinesAndPlacesThemByAlignment) {
  const engine::UIRect box{{0, 0}, {40, 30}};
  engine::TextLayout layout;
  auto runs = plain("hello world abcdefghijk");
  engine::layoutText(runs, box, engine::Alignment::UpperLeft, engine::TextOverflow::Wrap, layout);
  EXPECT_EQ(lineTexts(runs, layout), (std::vector<std::string>{"hello", "world", "abcdefg", "hijk"}));
  // The y axis points up, so the first baseline lies one ascent below the top of the box.
  EXPECT_FLOAT_EQ(layout.spans[0].origin.y, 30.0f - 8.0f);
  EXPECT_FALSE(layout.truncated);

  engine::layoutText(runs, box, engine::Alignment::UpperLeft, engine::TextOverflow::Truncate, layout);
  // Two lines take 23 of the 30 available and a third would need 34.5, so the rest of the four is
  // dropped and reported as truncated.
  EXPECT_EQ(layout.lineCount, 2);
  EXPECT_TRUE(layout.truncated);

  runs = plain("ab\n\nc");
  engine::layoutText(runs, box, engine::Alignment::LowerRight, engine::TextOverflow::Overflow, layout);
  // The empty line between the two breaks counts towards the height, 3 * 11.5 = 34.5, which may
  // exceed the box under Overflow.
  EXPECT_EQ(layout.lineCount, 3);
  EXPECT_FLOAT_EQ(layout.size.y, 34.5f);
  EXPECT_FLOAT_EQ(layout.spans[0].origin.x, 40.0f - 11.0f);
  // Aligned to the bottom, the last line occupies 0 to 11.5, and its baseline is one ascent below
  // its top, at 3.5.
  EXPECT_FLOAT_EQ(layout.spans.back().origin.y, 11.5f - 8.0f);

  engine::layoutText(runs, box, engine::Alignment::MiddleCenter, engine::TextOverflow::Overflow, layout);
  EXPECT_FLOAT_EQ(layout.spans[0].origin.x, (40.0f - 11.0f) / 2);
}

// The word "two" is split between two runs of different size, and a change of run must not count
// as a place to break. The first line is 33 + 11 = 44 wide, and adding a space and "three" would
// make 110, over the 60 allowed.
TEST(TextLayoutTest, SpansFollowRunsAcrossAWrappedLine) {
  std::vector<TextRun> runs = plain("one tw");
  runs.push_back({"o three", TextStyle{glm::vec4(1.0f), 20.0f}});  // 11 per character, ascent 16
  engine::TextLayout layout;
  engine::layoutText(runs, {{0, 0}, {60, 100}}, engine::Alignment::UpperLeft, engine::TextOverflow::Wrap, layout);
  EXPECT_EQ(lineTexts(runs, layout), (std::vector<std::string>{"one two", "three"}));
  // The checks below index up to the third span.
  ASSERT_EQ(layout.spans.size(), 3u);
  EXPECT_FLOAT_EQ(layout.spans[1].origin.x, 33.0f);           // "o" continues "tw"
  EXPECT_FLOAT_EQ(layout.spans[0].origin.y, 100.0f - 16.0f);  // the line takes its tallest run
  // The first line is 23 high because of its larger run, so the second line's baseline is 100 - 23
  // - 16 = 61.
  EXPECT_FLOAT_EQ(layout.spans[2].origin.y, 100.0f - 23.0f - 16.0f);
}

// One line is tried first, shrunk no further than the minimum scale, and wrapping comes after
// that. In a box 40 wide, "hello world" needs 40 / 60.5, about 0.66: allowed with a minimum of
// 0.5, but not with 0.8, where it wraps at full size instead.
TEST(TextLayoutTest, BestFitShrinksThenWrapsWithinTheRectangle) {
  // Default metrics at size 10: "hello world" is 60.5 wide, 11.5 high on one line.
  const struct {
    const char* text;
    glm::vec2 box;
    float minScale;
    float scale;  // expected, to within 1%
    int lines;
    // False marks the cases that overflow even at the minimum: two lines at half size are 11.5
    // high in a box of 10, and ten letters at 0.8 are 44 wide in a box of 30.
    bool inside;
  } cases[] = {
      {"hello", {100, 20}, 0.5f, 1.0f, 1, true},                // fits as it is
      {"hello world", {40, 30}, 0.5f, 40.0f / 60.5f, 1, true},  // shrinks on one line
      {"hello world", {40, 30}, 0.8f, 1.0f, 2, true},           // too small on one line: wraps instead
      {"hello world", {20, 10}, 0.5f, 0.5f, 2, false},          // nothing fits: the smallest, wrapped
      {"abcdefghij", {30, 100}, 0.8f, 0.8f, 1, false},          // words are never split to fit
  };
  for (const auto& c : cases) {
    const engine::UIRect box{{0, 0}, c.box};
    engine::TextLayout layout;
    engine::fitText(plain(c.text), box, engine::Alignment::MiddleCenter, {c.minScale, 2}, layout);
    EXPECT_NEAR(layout.scale, c.scale, 0.01f) << c.text << " in " << c.box.x;
    EXPECT_EQ(layout.lineCount, c.lines) << c.text << " in " << c.box.x;
    // The bounds are compared with a small tolerance, as a text scaled to fit exactly may miss the
    // edge by a rounding error.
    const bool inside = layout.bounds.min.x >= -0.01f && layout.bounds.min.y >= -0.01f &&
                        layout.bounds.max().x <= c.box.x + 0.01f && layout.bounds.max().y <= c.box.y + 0.01f;
    EXPECT_EQ(inside, c.inside) << c.text << " in " << c.box.x;
  }
}

// Every character is as wide as the font size, which gives 10 at size 10 against the default 5.5,
// so a layout kept from the old metrics is easy to tell apart.
class WideMetrics final : public engine::FontMetrics {
 public:
  float advance(char32_t, float size) const override { return size; }
  float ascent(float size) const override { return size; }
  float lineHeight(float size) const override { return 2 * size; }
};

class TextGraphicTest : public ui_test::UITest {};

// No step runs between the changes, so each getter has to notice by itself that its text,
// rectangle or metrics are out of date.
TEST_F(TextGraphicTest, RelaysOutWhenTextRectangleOrMetricsChange) {
  auto* label = addWidget<engine::RichText>("Label", {0, 0}, {100, 100});
  label->fontSize = 10;
  label->text = "<b>hi</b> there";
  EXPECT_EQ(label->layout().lineCount, 1);
  // The preferred width counts the eight visible characters without the tags and on one line, and
  // it does not depend on the rectangle.
  EXPECT_FLOAT_EQ(label->preferredSize().x, 5.5f * 8);
  label->rectTransform()->sizeDelta = {30, 100};
  // A width of 30 holds five characters (27.5), which is just enough for "there" on its own line.
  EXPECT_EQ(label->layout().lineCount, 2);
  const WideMetrics wide;
  // The metrics are shared by all text and held by pointer to a local object, so they must be
  // reset before this test ends.
  engine::setFontMetrics(&wide);
  EXPECT_FLOAT_EQ(label->preferredSize().x, 80.0f);
  EXPECT_EQ(label->layout().lineCount, 3);  // "hi", "the", "re"
  engine::setFontMetrics(nullptr);
  label->text = "hi";
  // Two characters at 5.5 show that the default metrics are back in use.
  EXPECT_FLOAT_EQ(label->preferredSize().x, 11.0f);
}

}  // namespace

namespace {

// The font's own measure and the layout's measure must agree, or text would be wrapped and aligned
// by widths other than the font's.
TEST(FontFaceMetricsTest, MeasuresLikeTheBakedFont) {
  const engine::Font* font = engine::Font::defaultFont();
  // A build without a font has nothing to compare, so the test is skipped before the font is
  // dereferenced.
  if (!font) GTEST_SKIP() << "no font in the build";
  const engine::FontFaceMetrics metrics(*font);
  engine::setFontMetrics(&metrics);
  const auto runs = plain("Wide and narrow: iii WWW");
  // plain() sets size 10, so the font is asked for the same size.
  EXPECT_NEAR(engine::measureText(runs).x, font->measure("Wide and narrow: iii WWW", 10), 1e-3f);
  EXPECT_FLOAT_EQ(engine::measureText(runs).y, font->lineHeight(10));
  // The checks above do not end the test when they fail, so this reset still runs and later tests
  // get the default metrics.
  engine::setFontMetrics(nullptr);
}

}  // namespace
