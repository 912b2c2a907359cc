/*
 * Derives a canvas's scale and rectangle from the screen size and the safe-area insets, and starts
 * the layout of what lies below it. These values are worked out anew on each call, so a resized
 * screen needs no invalidation here. onEnable() and onDisable() keep the canvas listed in its
 * scene's registry, and rootCanvases() filters and sorts that list into drawing order.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"

namespace engine {

glm::vec2 Canvas::screenSize() const {
  const InputState& input = scene() ? scene()->input() : Input::state();
  return {static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight())};
}

float Canvas::scaleFactor() const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
  const glm::vec2 screen = screenSize();
  // Measured on the whole screen, so insets leave the scale alone. With a 1080x1920 reference, a
  // 2160x1920 screen gives logs 1 and 0; a blend of 0.5 then scales by 2^0.5, about 1.41.
  const float byWidth = std::log2(screen.x / referenceResolution.x);
  const float byHeight = std::log2(screen.y / referenceResolution.y);
  return std::exp2(std::lerp(byWidth, byHeight, std::clamp(matchWidthOrHeight, 0.0f, 1.0f)));
}

bool Canvas::isRootCanvas() const {
  const GameObject* parent = gameObject().parentObject();
  return !parent || !parent->getComponentInParent<Canvas>(true);
}

UIRect Canvas::safeArea() const {
  const glm::vec2 screen = screenSize();
  const InputState::Insets in = (scene() ? scene()->input() : Input::state()).safeInsets();
  // The origin is the bottom left: on a 1080x1920 screen, a top inset of 100 alone gives lo (0, 0)
  // and a size of 1080x1820.
  const glm::vec2 lo(in.left, in.bottom), hi(screen.x - in.right, screen.y - in.top);
  if (hi.x <= lo.x || hi.y <= lo.y) return {glm::vec2(0.0f), screen};
  return {lo, hi - lo};
}

glm::vec4 Canvas::screenOutset() const {
  const UIRect area = safeArea();
  const glm::vec2 beyond = screenSize() - area.max();
  return glm::vec4(area.min, beyond) / scaleFactor();
}

// A 2160x3840 screen without insets, against the default reference, gives scale 2, a size of
// 1080x1920 units and a centre at pixel (1080, 1920). The transform keeps its depth.
void Canvas::applyScreen(RectTransform& rect) const {
  const float scale = scaleFactor();
  const UIRect area = safeArea();
  const glm::vec2 size = area.size / scale;
  rect.anchorMin = rect.anchorMax = glm::vec2(0.0f);
  rect.pivot = glm::vec2(0.5f);
  rect.sizeDelta = size;
  rect.anchoredPosition = size * 0.5f;
  rect.rect_ = {-size * 0.5f, size};
  rect.updateBleed();
  Transform& t = transform();
  if (t.localScale() != glm::vec3(scale)) t.setLocalScale(glm::vec3(scale));
  const glm::vec3 centre(area.min + area.size * 0.5f, t.position().z);
  if (t.position() != centre) t.setPosition(centre);
}

void Canvas::updateLayout() {
  RectTransform* rect = rectTransformOf(gameObject());
  if (!rect) return;
  rect->refresh();
  rect->layoutChildren();
}

// Only a strictly greater order swaps: canvases A, B, C enabled in turn with orders 1, 0, 1 come
// out as B, A, C.
void Canvas::rootCanvases(const Scene* scene, std::vector<Canvas*>& out) {
  out.clear();
  const CanvasRegistry* registry = scene ? scene->findSubsystem<CanvasRegistry>() : nullptr;
  if (!registry) return;
  for (Canvas* c : registry->enabled)
    if (c->isRootCanvas()) out.push_back(c);
  // Insertion sort: stable, and it allocates nothing.
  for (std::size_t i = 1; i < out.size(); ++i)
    for (std::size_t j = i; j > 0 && out[j - 1]->sortOrder > out[j]->sortOrder; --j) std::swap(out[j - 1], out[j]);
}

void Canvas::onEnable() {
  if (registry_) return;
  registry_ = &scene()->subsystem<CanvasRegistry>();
  registry_->enabled.push_back(this);
}

void Canvas::onDisable() {
  if (!registry_) return;
  std::erase(registry_->enabled, this);
  // Cleared so that a later onEnable() lists the canvas again, at the end and so in front of its
  // equals.
  registry_ = nullptr;
}

namespace {
const Reflect<Canvas, Component> reflectCanvas{"Canvas", [](auto& r) {
                                                 r.field("referenceResolution", &Canvas::referenceResolution)
                                                     .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
                                                     .field("sortOrder", &Canvas::sortOrder);
                                               }};
}  // namespace

}  // namespace engine
