/*
 * Caches the three things a label derives from its fields: styled runs, their placed layout and
 * their unwrapped size. Layout and size first call runs(), which raises a version number when it
 * rebuilds, and then compare that number with the one they were built from. The fields are public
 * and can change without notice, so staleness is found by comparison at each call.
 */
#include "engine/ui/text.h"

#include "engine/core/reflection.h"
#include "engine/ui/font_metrics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text_parser.h"

namespace engine {

const std::vector<TextRun>& TextGraphic::runs() {
  const TextStyle style{color, fontSize};
  // runsBuilt_ covers the first call, when the remembered text and style could already equal the
  // current ones although buildRuns has not run.
  if (runsBuilt_ && runsText_ == text && runsStyle_ == style) return runs_;
  runs_.clear();
  buildRuns(style, runs_);
  runsText_ = text;
  runsStyle_ = style;
  runsBuilt_ = true;
  ++runsVersion_;
  return runs_;
}

const TextLayout& TextGraphic::layout() {
  runs();
  RectTransform* rect = rectTransform();
  const UIRect area = rect ? rect->rect() : UIRect{};
  // The remembered versions start at -1 while runs() has counted to at least 1, so the first call
  // cannot match.
  const bool same = layoutRunsVersion_ == runsVersion_ && layoutMetricsVersion_ == fontMetricsVersion() &&
                    layoutRect_.min == area.min && layoutRect_.size == area.size && layoutAlignment_ == alignment &&
                    layoutOverflow_ == overflow;
  if (same) return layout_;
  layoutText(runs_, area, alignment, overflow, layout_);
  layoutRect_ = area;
  layoutAlignment_ = alignment;
  layoutOverflow_ = overflow;
  layoutRunsVersion_ = runsVersion_;
  layoutMetricsVersion_ = fontMetricsVersion();
  return layout_;
}

glm::vec2 TextGraphic::preferredSize() {
  runs();
  // The rectangle plays no part here, so a layout group can ask for this size while it is still
  // deciding the rectangle.
  if (preferredRunsVersion_ == runsVersion_ && preferredMetricsVersion_ == fontMetricsVersion()) return preferred_;
  preferred_ = measureText(runs_);
  preferredRunsVersion_ = runsVersion_;
  preferredMetricsVersion_ = fontMetricsVersion();
  return preferred_;
}

void Text::buildRuns(const TextStyle& base, std::vector<TextRun>& out) const {
  // Empty text gives no run at all, hence no lines and a size of zero.
  if (!text.empty()) out.push_back({text, base});
}

void RichText::buildRuns(const TextStyle& base, std::vector<TextRun>& out) const { parseRichText(text, base, out); }

namespace {
// The comma expression runs the registration while the constant is initialised. Definitions in one
// file initialise in order, so the enum comes before the types below.
const bool reflectTextOverflow = (reflectEnum<TextOverflow>("TextOverflow", {{"Overflow", TextOverflow::Overflow},
                                                                             {"Wrap", TextOverflow::Wrap},
                                                                             {"Truncate", TextOverflow::Truncate}}),
                                  true);
const Reflect<TextGraphic, Graphic> reflectTextGraphic{"TextGraphic", [](auto& r) {
                                                         r.field("text", &TextGraphic::text)
                                                             .field("fontSize", &TextGraphic::fontSize)
                                                             .field("alignment", &TextGraphic::alignment)
                                                             .field("overflow", &TextGraphic::overflow)
                                                             .operation("SetText", &TextGraphic::setText);
                                                       }};
const Reflect<Text, TextGraphic> reflectText{"Text", [](auto&) {}};
const Reflect<RichText, TextGraphic> reflectRichText{"RichText", [](auto&) {}};
}  // namespace

}  // namespace engine
