#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Enabled canvases of every scene, in the order they were enabled.
std::vector<Canvas*>& enabledCanvases() {
  static std::vector<Canvas*> canvases;
  return canvases;
}

}  // namespace

glm::vec2 Canvas::screenSize() const {
  const InputState& input = scene() ? scene()->input() : Input::state();
  return {static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight())};
}

float Canvas::scaleFactor() const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
  const glm::vec2 screen = screenSize();
  const float byWidth = std::log2(screen.x / referenceResolution.x);
  const float byHeight = std::log2(screen.y / referenceResolution.y);
  return std::exp2(std::lerp(byWidth, byHeight, std::clamp(matchWidthOrHeight, 0.0f, 1.0f)));
}

bool Canvas::isRootCanvas() const {
  const GameObject* parent = gameObject().parentObject();
  return !parent || !parent->getComponentInParent<Canvas>(true);
}

void Canvas::applyScreen(RectTransform& rect) const {
  const float scale = scaleFactor();
  const glm::vec2 screen = screenSize();
  const glm::vec2 size = screen / scale;
  rect.anchorMin = rect.anchorMax = glm::vec2(0.0f);
  rect.pivot = glm::vec2(0.5f);
  rect.sizeDelta = size;
  rect.anchoredPosition = size * 0.5f;
  rect.rect_ = {-size * 0.5f, size};
  Transform& t = transform();
  if (t.localScale() != glm::vec3(scale)) t.setLocalScale(glm::vec3(scale));
  const glm::vec3 centre(screen * 0.5f, t.position().z);
  if (t.position() != centre) t.setPosition(centre);
}

void Canvas::updateLayout() {
  RectTransform* rect = rectTransformOf(gameObject());
  if (!rect) return;
  rect->refresh();
  rect->layoutChildren();
}

void Canvas::rootCanvases(const Scene* scene, std::vector<Canvas*>& out) {
  out.clear();
  for (Canvas* c : enabledCanvases())
    if (c->scene() == scene && c->isRootCanvas()) out.push_back(c);
  // Insertion sort: stable, and it allocates nothing.
  for (std::size_t i = 1; i < out.size(); ++i)
    for (std::size_t j = i; j > 0 && out[j - 1]->sortOrder > out[j]->sortOrder; --j) std::swap(out[j - 1], out[j]);
}

void Canvas::onEnable() { enabledCanvases().push_back(this); }
void Canvas::onDisable() { std::erase(enabledCanvases(), this); }

namespace {
const Reflect<Canvas, Component> reflectCanvas{"Canvas", [](auto& r) {
                                                 r.field("referenceResolution", &Canvas::referenceResolution)
                                                     .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
                                                     .field("sortOrder", &Canvas::sortOrder);
                                               }};
}  // namespace

}  // namespace engine
