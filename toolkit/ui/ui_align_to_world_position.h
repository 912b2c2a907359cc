#pragma once
// Pins its UI rectangle over a fixed world point: once before the first frame, then every
// frame when keepAligned, or on request.

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace VORN::OndraToolkit {

class UIAlignToWorldPosition : public engine::Component {
 public:
  // Authored.
  glm::vec3 targetPosition{0.0f};
  bool keepAligned = false;

  engine::Ref<engine::RectTransform> rectTransform;  // found before the first frame

  void AlignNow();

  void start() override;
  void update() override;
};

}  // namespace VORN::OndraToolkit
