#pragma once
// Text layout: styled runs broken into lines and placed in a rectangle with the current
// font metrics (font_metrics.h). Lines break at '\n' and, when wrapping, before a word that
// would cross the right edge (inside a word longer than the whole width); spaces at a
// wrap are dropped. The drawing back end draws each span's glyphs from its origin.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/ui/alignment.h"
#include "engine/ui/ui_rect.h"

namespace engine {

struct TextStyle {
  glm::vec4 color{1.0f};
  float size = 36.0f;
  bool bold = false;
  bool italic = false;
  bool operator==(const TextStyle&) const = default;
};

struct TextRun {
  std::string text;
  TextStyle style;
};

// Overflow: one line per '\n', lines as long as they are. Wrap: lines wrap at the width
// and may run out of the rectangle at the top or bottom. Truncate: wrap, and keep only the
// lines that fit the height.
enum class TextOverflow { Overflow, Wrap, Truncate };

// A piece of one run on one line.
struct TextSpan {
  int run = 0;
  int begin = 0;  // byte range in the run's text
  int end = 0;
  glm::vec2 origin{0.0f};  // left end of the baseline, in the rectangle's space
  float width = 0;
};

struct TextLayout {
  std::vector<TextSpan> spans;
  int lineCount = 0;
  glm::vec2 size{0.0f};  // widest line, total height of the lines kept
  UIRect bounds;         // the box of the lines kept, in the rectangle's space
  bool truncated = false;
  bool brokeWord = false;  // a word longer than the width was broken inside
  float scale = 1.0f;      // the runs' sizes are drawn multiplied by this (best fit)
};

// Best fit: the largest scale, down to minScale, at which the text fits the rectangle on
// its own lines; failing that, the largest at which it fits wrapped on at most maxLines
// lines without breaking a word; failing both, minScale wrapped, or on its own lines when
// wrapping would split a word (spilling out of the rectangle either way).
struct TextFit {
  float minScale = 1.0f;
  int maxLines = 2;
};

void layoutText(const std::vector<TextRun>& runs, const UIRect& rect, Alignment alignment, TextOverflow overflow,
                TextLayout& out);
void fitText(const std::vector<TextRun>& runs, const UIRect& rect, Alignment alignment, const TextFit& fit,
             TextLayout& out);
// The size of the runs on unwrapped lines.
glm::vec2 measureText(const std::vector<TextRun>& runs);

}  // namespace engine
