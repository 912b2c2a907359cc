/*
 * Turns a label's string into styled runs, and the runs into a layout or an unwrapped size, each
 * built on demand and kept. runsVersion_ links the caches: it goes up with every rebuild of the
 * runs, and the layout and the size compare it with the version they were made from. The public
 * fields can therefore be written directly, as the next call finds the difference. Subclasses
 * supply only the step from text to runs.
 */
#include "engine/ui/text.h"

#include "engine/core/reflection.h"
#include "engine/ui/font_metrics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text_parser.h"

namespace engine {

const std::vector<TextRun>& TextGraphic::runs() {
  // Takes the plain colour, not drawColor(), so fading through a canvas group leaves the runs
  // alone.
  const TextStyle style{color, fontSize};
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
  RectTransform* rect = rectTransform();
  // Refreshes the ancestors too, so a group that arranges this label must call layoutIn instead.
  return layoutIn(rect ? rect->rect() : UIRect{});
}

const TextLayout& TextGraphic::layoutIn(const UIRect& area) {
  runs();
  // Sizes 24 and 36 let best fit shrink to about 0.67; a font size of 0 or less gives 1 instead of
  // a division by zero.
  const TextFit fit{fontSize > 0 ? minFontSize / fontSize : 1.0f, maxLines};
  // Each input of the layout must be both compared here and stored below, or a change to it goes
  // unseen. The stored version starts at -1 while runs() has raised runsVersion_ to at least 1, so
  // the first call builds.
  const bool same = layoutRunsVersion_ == runsVersion_ && layoutMetricsVersion_ == fontMetricsVersion() &&
                    layoutRect_.min == area.min && layoutRect_.size == area.size && layoutAlignment_ == alignment &&
                    layoutOverflow_ == overflow && layoutBestFit_ == bestFit && layoutFit_.minScale == fit.minScale &&
                    layoutFit_.maxLines == fit.maxLines;
  if (same) return layout_;
  if (bestFit)
    fitText(runs_, area, alignment, fit, layout_);
  else
    layoutText(runs_, area, alignment, overflow, layout_);
  layoutRect_ = area;
  layoutAlignment_ = alignment;
  layoutOverflow_ = overflow;
  layoutBestFit_ = bestFit;
  layoutFit_ = fit;
  layoutRunsVersion_ = runsVersion_;
  layoutMetricsVersion_ = fontMetricsVersion();
  return layout_;
}

glm::vec2 TextGraphic::preferredSize() {
  runs();
  // The rectangle plays no part, so resizing it keeps this result.
  if (preferredRunsVersion_ == runsVersion_ && preferredMetricsVersion_ == fontMetricsVersion()) return preferred_;
  preferred_ = measureText(runs_);
  preferredRunsVersion_ = runsVersion_;
  preferredMetricsVersion_ = fontMetricsVersion();
  return preferred_;
}

void Text::buildRuns(const TextStyle& base, std::vector<TextRun>& out) const {
  if (!text.empty()) out.push_back({text, base});
}

void RichText::buildRuns(const TextStyle& base, std::vector<TextRun>& out) const { parseRichText(text, base, out); }

namespace {
// The comma expression makes reflectEnum run during static initialisation, ahead of TextGraphic
// below, whose overflow field has this type.
const bool reflectTextOverflow = (reflectEnum<TextOverflow>("TextOverflow", {{"Overflow", TextOverflow::Overflow},
                                                                             {"Wrap", TextOverflow::Wrap},
                                                                             {"Truncate", TextOverflow::Truncate}}),
                                  true);
const Reflect<TextGraphic, Graphic> reflectTextGraphic{"TextGraphic", [](auto& r) {
                                                         r.field("text", &TextGraphic::text)
                                                             .field("fontSize", &TextGraphic::fontSize)
                                                             .field("alignment", &TextGraphic::alignment)
                                                             .field("overflow", &TextGraphic::overflow)
                                                             .field("bestFit", &TextGraphic::bestFit)
                                                             .field("minFontSize", &TextGraphic::minFontSize)
                                                             .field("maxLines", &TextGraphic::maxLines)
                                                             .operation("SetText", &TextGraphic::setText);
                                                       }};
const Reflect<Text, TextGraphic> reflectText{"Text", [](auto&) {}};
const Reflect<RichText, TextGraphic> reflectRichText{"RichText", [](auto&) {}};
}  // namespace

}  // namespace engine
