/*
 * Lays out styled text in three passes: the runs are flattened into one glyph list, that list is
 * cut into index ranges, one per line, and the lines kept are turned into positioned spans. Best
 * fit repeats the whole layout at different scales into the same output, so the last layout made
 * is the one the caller gets. Scratch lists are thread_local and refilled by each layout. Y grows
 * upwards, so lines are placed from the top down by subtraction.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>

#include "engine/text/font.h"
#include "engine/ui/font_metrics.h"

namespace engine {
namespace {

struct Glyph {
  int run;
  int begin;
  int end;
  char32_t codepoint;
  float advance;
  float size;
};

// Width leaves trailing spaces out, but height and ascent count them. An empty line has first ==
// last.
struct Line {
  int first;  // glyph range, trailing spaces and the line break excluded
  int last;
  float width;
  float height;
  float ascent;
};

void collectGlyphs(const std::vector<TextRun>& runs, const FontMetrics& metrics, std::vector<Glyph>& out) {
  for (int r = 0; r < static_cast<int>(runs.size()); ++r) {
    const std::string& text = runs[r].text;
    const float size = runs[r].style.size;
    for (std::size_t pos = 0; pos < text.size();) {
      const int begin = static_cast<int>(pos);
      // Moves pos past the codepoint, so begin has to be read before it.
      const char32_t cp = Font::nextCodepoint(text, pos);
      const float advance = cp == U'\n' ? 0.0f : metrics.advance(cp, size);
      out.push_back({r, begin, static_cast<int>(pos), cp, advance, size});
    }
  }
}

// Holds references only, so the three lists must outlive it. brokeWord() means something only
// after run().
class LineBreaker {
 public:
  LineBreaker(const std::vector<Glyph>& glyphs, const FontMetrics& metrics, std::vector<Line>& lines)
      : glyphs_(glyphs), metrics_(metrics), lines_(lines) {}

  bool brokeWord() const { return brokeWord_; }

  void run(bool wrap, float width) {
    const int count = static_cast<int>(glyphs_.size());
    int start = 0, lastSpace = -1;
    float x = 0;
    for (int i = 0; i < count; ++i) {
      const Glyph& g = glyphs_[i];
      if (g.codepoint == U'\n') {
        endLine(start, i, g.size);
        start = i + 1;
        x = 0;
        lastSpace = -1;
        continue;
      }
      // A space never starts a wrap; it hangs over the edge and is trimmed. i > start puts at
      // least one glyph on each line, even at zero width. With advances of 10 and width 50, "abc
      // defg" overflows at 'e': the line ends at the space and 'd' is carried over, so x restarts
      // at 10.
      if (wrap && x + g.advance > width && i > start && g.codepoint != U' ') {
        const int breakAt = lastSpace >= start ? lastSpace : i;
        if (lastSpace < start) brokeWord_ = true;
        endLine(start, breakAt, g.size);
        start = lastSpace >= start ? lastSpace + 1 : i;
        x = 0;
        for (int j = start; j < i; ++j) x += glyphs_[j].advance;
        // The glyphs carried over hold no space, since the break was at the latest one.
        lastSpace = -1;
      }
      if (g.codepoint == U' ') lastSpace = i;
      x += g.advance;
    }
    // Text ending in '\n' gets a final empty line here; no glyphs give no lines.
    if (count > 0) endLine(start, count, glyphs_.back().size);
  }

 private:
  // An empty line takes the height of the glyph that ended it.
  void endLine(int first, int last, float fallbackSize) {
    // Kept from before the trim, so a line of spaces alone has no width but still their height.
    const int end = last;
    while (last > first && glyphs_[last - 1].codepoint == U' ') --last;
    float width = 0, size = 0;
    for (int j = first; j < last; ++j) width += glyphs_[j].advance;
    for (int j = first; j < end; ++j) size = std::max(size, glyphs_[j].size);
    if (size == 0) size = fallbackSize;
    lines_.push_back({first, last, width, metrics_.lineHeight(size), metrics_.ascent(size)});
  }

  const std::vector<Glyph>& glyphs_;
  const FontMetrics& metrics_;
  std::vector<Line>& lines_;
  bool brokeWord_ = false;
};

void emitSpans(const std::vector<Glyph>& glyphs, const Line& line, glm::vec2 start, std::vector<TextSpan>& out) {
  float x = start.x;
  for (int i = line.first; i < line.last;) {
    TextSpan span{glyphs[i].run, glyphs[i].begin, glyphs[i].end, {x, start.y}, 0};
    // Runs at least once, as span.run comes from glyph i, so the outer loop advances.
    for (; i < line.last && glyphs[i].run == span.run; ++i) {
      span.end = glyphs[i].end;
      span.width += glyphs[i].advance;
    }
    x += span.width;
    out.push_back(span);
  }
}

}  // namespace

void layoutText(const std::vector<TextRun>& runs, const UIRect& rect, Alignment alignment, TextOverflow overflow,
                TextLayout& out) {
  // Every field starts again; the lists keep their storage, as do the scratch lists below
  // (layouts run each frame a label changes).
  out.spans.clear();
  out.lineCount = 0;
  out.size = glm::vec2(0.0f);
  out.bounds = UIRect{};
  out.truncated = out.brokeWord = false;
  out.scale = 1.0f;
  const FontMetrics& metrics = fontMetrics();
  thread_local std::vector<Glyph> glyphs;
  glyphs.clear();
  collectGlyphs(runs, metrics, glyphs);
  thread_local std::vector<Line> lines;
  lines.clear();
  LineBreaker breaker(glyphs, metrics, lines);
  breaker.run(overflow != TextOverflow::Overflow, rect.size.x);
  out.brokeWord = breaker.brokeWord();

  std::size_t kept = lines.size();
  float height = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Stops at the first line that does not fit: with lines of 20 in a height of 50, two are kept.
    // If even the first is too tall, nothing is.
    if (overflow == TextOverflow::Truncate && height + lines[i].height > rect.size.y) {
      kept = i;
      break;
    }
    height += lines[i].height;
  }
  out.truncated = kept < lines.size();
  out.lineCount = static_cast<int>(kept);

  const glm::vec2 align = alignmentFactor(alignment);
  // With align.y 0.5, a 40-high block in a rectangle from 0 to 100 starts at 100 - 60 * 0.5 = 70.
  // A block taller than the rectangle makes the slack negative and spills over.
  float top = rect.max().y - (rect.size.y - height) * (1.0f - align.y);
  float boundsLeft = rect.min.x + rect.size.x * align.x;
  for (std::size_t i = 0; i < kept; ++i) {
    const Line& line = lines[i];
    const float left = rect.min.x + (rect.size.x - line.width) * align.x;
    emitSpans(glyphs, line, {left, top - line.ascent}, out.spans);
    top -= line.height;
    out.size.x = std::max(out.size.x, line.width);
    boundsLeft = std::min(boundsLeft, left);
  }
  out.size.y = height;
  // After the loop, top is the bottom edge of the last line kept.
  out.bounds = UIRect{{boundsLeft, top}, out.size};
}

namespace {

void scaleRuns(const std::vector<TextRun>& runs, float scale, std::vector<TextRun>& out) {
  // Copies from the unscaled runs each time, so that successive scales do not compound.
  out = runs;
  for (TextRun& run : out) run.style.size *= scale;
}

bool fits(const TextLayout& layout, const UIRect& rect, int maxLines) {
  constexpr float kSlack = 0.01f;
  return !layout.brokeWord && layout.lineCount <= maxLines && layout.size.x <= rect.size.x + kSlack &&
         layout.size.y <= rect.size.y + kSlack;
}

}  // namespace

void fitText(const std::vector<TextRun>& runs, const UIRect& rect, Alignment alignment, const TextFit& fit,
             TextLayout& out) {
  // Capped at 1, so text is never enlarged and the search range below is not inverted.
  const float minScale = std::min(fit.minScale, 1.0f);
  thread_local std::vector<TextRun> scaled;
  auto layoutAt = [&](float scale, TextOverflow overflow) {
    scaleRuns(runs, scale, scaled);
    layoutText(scaled, rect, alignment, overflow, out);
    out.scale = scale;
  };
  // On its own lines the size grows with the scale: one measure gives the scale that fits.
  layoutAt(1.0f, TextOverflow::Overflow);
  const int ownLines = out.lineCount;
  if (fits(out, rect, ownLines)) return;
  // Wrapping cannot remove explicit line breaks, so the limit is at least their line count.
  const int maxLines = std::max(fit.maxLines, ownLines);
  const glm::vec2 natural = out.size;
  float scale = 1.0f;
  // Text of 200 by 40 in 100 by 30 gives min(0.5, 0.75) = 0.5, then 0.4995 after the margin.
  if (natural.x > rect.size.x) scale = std::min(scale, rect.size.x / natural.x);
  if (natural.y > rect.size.y) scale = std::min(scale, rect.size.y / natural.y);
  scale *= 0.999f;  // below the rounding of the glyph advances
  if (scale >= minScale) {
    layoutAt(scale, TextOverflow::Overflow);
    if (fits(out, rect, ownLines)) return;
  }
  // Wrapped, the fit is not linear in the scale: search the largest scale that fits.
  float low = minScale, high = 1.0f;
  // The search needs a lower end that fits, so minScale is tried first.
  layoutAt(low, TextOverflow::Wrap);
  if (!fits(out, rect, maxLines)) {
    if (out.brokeWord) layoutAt(low, TextOverflow::Overflow);  // spill out whole rather than split words
    return;
  }
  // low stays a scale that fitted. Twelve halvings narrow a range of 0.5 to about 0.0001.
  for (int i = 0; i < 12; ++i) {
    const float mid = 0.5f * (low + high);
    layoutAt(mid, TextOverflow::Wrap);
    (fits(out, rect, maxLines) ? low : high) = mid;
  }
  // The last scale tried may have failed, leaving its layout in out, so low is laid out again.
  layoutAt(low, TextOverflow::Wrap);
}

glm::vec2 measureText(const std::vector<TextRun>& runs) {
  thread_local TextLayout layout;
  // An empty rectangle will do: Overflow neither wraps at its width nor cuts at its height, and
  // the size does not depend on position.
  layoutText(runs, UIRect{}, Alignment::UpperLeft, TextOverflow::Overflow, layout);
  return layout.size;
}

}  // namespace engine
