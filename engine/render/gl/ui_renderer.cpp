/*
 * Walks each root canvas's object tree and turns its graphics into 2D batch geometry. The canvas
 * layout is updated before the walk, because drawing reads the resulting screen rectangles.
 * Colour, rectangle and scale are worked out per graphic and handed down to the image or text
 * path. Submission order follows the walk, and all of it falls between the batch's begin and end.
 */
#include "engine/render/gl/ui_renderer.h"

#include "engine/core/game_object.h"
#include "engine/text/font.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/vector_sprite.h"

namespace engine::gl {
namespace {
// Soft edges a pixel wide keep curved outlines smooth.
constexpr float kEdgePixels = 1.0f;
}  // namespace

void UiRenderer::draw(const Scene& scene, int width, int height) {
  batch_.begin(width, height);
  canvases_.clear();
  Canvas::rootCanvases(&scene, canvases_);
  for (Canvas* canvas : canvases_) {
    canvas->updateLayout();
    drawObject(canvas->gameObject());
  }
  batch_.end();
}

void UiRenderer::drawObject(GameObject& object) {
  // An inactive object cuts off its whole subtree, while a disabled graphic skips only itself and
  // its children are still visited.
  if (!object.activeInHierarchy()) return;
  for (const auto& c : object.components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled() && g->drawsGeometry()) drawGraphic(*g);
  for (Transform* child : object.transform().children()) drawObject(child->gameObject());
}

void UiRenderer::drawGraphic(Graphic& graphic) {
  RectTransform* rt = graphic.rectTransform();
  if (!rt) return;
  const glm::vec4 colour = graphic.drawColor();
  if (colour.w <= 0.001f) return;
  const UIRect screen = rt->screenRect();
  // Only the x scale is read, so under a non-uniform scale it alone sizes text, corners, shadow
  // offset and softness.
  const float scale = rt->transform().lossyScale().x;
  if (auto* image = dynamic_cast<Image*>(&graphic)) return drawImage(*image, screen, scale, colour);
  auto* text = dynamic_cast<TextGraphic*>(&graphic);
  const Font* font = Font::defaultFont();
  if (!text || !font) return;
  const auto& runs = text->runs();
  const TextLayout& layout = text->layout();
  for (const TextSpan& span : layout.spans) {
    const TextRun& run = runs[span.run];
    const glm::vec3 origin = rt->transform().transformPoint(glm::vec3(span.origin, 0.0f));
    glm::vec4 c = run.style.color;
    // The graphic contributes only its alpha here; the hue comes from the run. A run alpha of 0.5
    // under a graphic alpha of 0.5 gives 0.25.
    c.w *= colour.w;
    const std::string_view piece(run.text.data() + span.begin, static_cast<std::size_t>(span.end - span.begin));
    batch_.text(*font, piece, origin.x, origin.y, run.style.size * layout.scale * scale, c);
  }
}

void UiRenderer::drawImage(const Image& image, const UIRect& screen, float scale, const glm::vec4& colour) {
  // Radial fills return early, so they take neither the shadow nor the outline path.
  if (image.fillMethod == FillMethod::Radial) {
    batch_.radial(screen.min, screen.max(), colour, image.clampedFillAmount());
    return;
  }
  const UIRect shown = image.filledRect(screen);
  if (image.hasShadow()) {
    glm::vec4 shadow = image.shadowColor;
    shadow.w *= colour.w;
    UIRect moved = shown;
    moved.min += image.shadowOffset * scale;
    // The shadow goes in before the image so that the image covers it. Softness 4 at scale 2 gives
    // a feather of 4 * 2 + 1 = 9 pixels.
    drawOutline(image, moved, scale, image.shadowSoftness * scale + kEdgePixels, shadow, true);
  }
  drawOutline(image, shown, scale, kEdgePixels, colour, false);
}

void UiRenderer::drawOutline(const Image& image, const UIRect& rect, float scale, float feather,
                             const glm::vec4& colour, bool silhouette) {
  if (const VectorSprite* sprite = image.vectorSprite.get()) {
    for (const VectorShape& shape : sprite->shapes) {
      shape_.clear();
      appendVectorShape(shape, rect, feather, shape_);
      batch_.triangles(shape_, silhouette ? colour : colour * shape.color);
    }
    return;
  }
  const float radius = image.drawnCornerRadius(rect, scale);
  // Square corners can use a plain rectangle, except for a silhouette, which needs the feather
  // that only the outline path takes.
  if (radius <= 0.0f && !silhouette) {
    batch_.rect(rect.min, rect.max(), colour);
    return;
  }
  shape_.clear();
  appendRoundedRect(rect, radius, feather, shape_);
  batch_.triangles(shape_, colour);
}

}  // namespace engine::gl
