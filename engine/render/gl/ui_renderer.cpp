#include "engine/render/gl/ui_renderer.h"

#include "engine/core/game_object.h"
#include "engine/text/font.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine::gl {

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
  if (auto* image = dynamic_cast<Image*>(&graphic)) {
    if (image->fillMethod == FillMethod::Radial) {
      batch_.radial(screen.min, screen.max(), colour, image->clampedFillAmount());
    } else if (image->sprite == "circle") {
      batch_.radial(screen.min, screen.max(), colour, 1.0f);
    } else {
      const UIRect shown = image->filledRect(screen);
      batch_.rect(shown.min, shown.max(), colour);
    }
    return;
  }
  auto* text = dynamic_cast<TextGraphic*>(&graphic);
  const Font* font = Font::defaultFont();
  if (!text || !font) return;
  const auto& runs = text->runs();
  const TextLayout& layout = text->layout();
  const float scale = rt->transform().lossyScale().x;
  for (const TextSpan& span : layout.spans) {
    const TextRun& run = runs[span.run];
    const glm::vec3 origin = rt->transform().transformPoint(glm::vec3(span.origin, 0.0f));
    glm::vec4 c = run.style.color;
    c.w *= colour.w;
    const std::string_view piece(run.text.data() + span.begin, static_cast<std::size_t>(span.end - span.begin));
    batch_.text(*font, piece, origin.x, origin.y, run.style.size * scale, c);
  }
}

}  // namespace engine::gl
