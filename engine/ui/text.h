#pragma once
// Text labels. A plain Text shows its string as it is; a RichText reads the markup of
// rich_text_parser.h. Both lay out in their rectangle (text_layout.h) and report the
// size they would like, which layout groups use when they control child sizes. Runs and
// layout are rebuilt only when the text, style, rectangle or font metrics change.
// With bestFit the text shrinks to its rectangle down to minFontSize, then wraps on up to
// maxLines lines (text_layout.h, fitText); overflow is then not read.

#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace engine {

class TextGraphic : public Graphic {
 public:
  std::string text;
  float fontSize = 36.0f;
  Alignment alignment = Alignment::UpperLeft;
  TextOverflow overflow = TextOverflow::Wrap;
  bool bestFit = false;
  float minFontSize = 24.0f;
  int maxLines = 2;

  void setText(const std::string& value) { text = value; }
  const std::vector<TextRun>& runs();
  // Laid out in the rectangle's local space.
  const TextLayout& layout();
  // Laid out in a given area of that space (a layout deciding the rectangle's size).
  const TextLayout& layoutIn(const UIRect& area);
  // The unwrapped size of the text.
  glm::vec2 preferredSize();

 protected:
  TextGraphic() = default;
  virtual void buildRuns(const TextStyle& base, std::vector<TextRun>& out) const = 0;

 private:
  std::vector<TextRun> runs_;
  std::string runsText_;
  TextStyle runsStyle_;
  bool runsBuilt_ = false;
  int runsVersion_ = 0;

  TextLayout layout_;
  UIRect layoutRect_;
  Alignment layoutAlignment_ = Alignment::UpperLeft;
  TextOverflow layoutOverflow_ = TextOverflow::Wrap;
  bool layoutBestFit_ = false;
  TextFit layoutFit_;
  int layoutRunsVersion_ = -1;
  int layoutMetricsVersion_ = -1;

  glm::vec2 preferred_{0.0f};
  int preferredRunsVersion_ = -1;
  int preferredMetricsVersion_ = -1;
};

class Text : public TextGraphic {
 protected:
  void buildRuns(const TextStyle& base, std::vector<TextRun>& out) const override;
};

class RichText : public TextGraphic {
 protected:
  void buildRuns(const TextStyle& base, std::vector<TextRun>& out) const override;
};

}  // namespace engine
