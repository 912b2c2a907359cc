/*
 * Keeps the one installed set of metrics for text layout, with a version that grows on each
 * install, and measures a baked glyph by the pen movement it causes.
 */
#include "engine/ui/font_metrics.h"

#include "engine/text/font.h"

namespace engine {
namespace {

const DefaultFontMetrics kDefaultMetrics;
const FontMetrics* gMetrics = &kDefaultMetrics;
int gVersion = 0;

}  // namespace

float FontFaceMetrics::advance(char32_t codepoint, float fontSize) const {
  // Starting the pen at zero makes its final position the advance; the quad is discarded.
  float pen = 0;
  GlyphQuad quad;
  font_.quad(codepoint, fontSize, pen, 0, quad);
  return pen;
}

float FontFaceMetrics::ascent(float fontSize) const { return font_.ascent(fontSize); }
float FontFaceMetrics::lineHeight(float fontSize) const { return font_.lineHeight(fontSize); }

const FontMetrics& fontMetrics() { return *gMetrics; }

void setFontMetrics(const FontMetrics* metrics) {
  gMetrics = metrics ? metrics : &kDefaultMetrics;
  ++gVersion;
}

int fontMetricsVersion() { return gVersion; }

}  // namespace engine
