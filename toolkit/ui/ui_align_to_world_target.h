#pragma once
// Pins its UI rectangle over a world object: once before the first frame, then every frame
// when keepAligned. Nothing happens while the target is unset.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

namespace VORN::OndraToolkit {

class UIAlignToWorldTarget : public engine::Component {
 public:
  // Authored.
  engine::Ref<engine::Transform> target;
  bool keepAligned = false;

  engine::Ref<engine::RectTransform> rectTransform;  // found before the first frame

  void start() override;
  void update() override;

 private:
  void Align();
};

}  // namespace VORN::OndraToolkit
