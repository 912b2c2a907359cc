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
  bool truncated = false;
};

void layoutText(const std::vector<TextRun>& runs, const UIRect& rect, Alignment alignment, TextOverflow overflow,
                TextLayout& out);
// The size of the runs on unwrapped lines.
glm::vec2 measureText(const std::vector<TextRun>& runs);

}  // namespace engine
