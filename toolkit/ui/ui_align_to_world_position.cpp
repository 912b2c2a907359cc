/*
 * Looks up its own rectangle at start and hands it with the fixed point to UIUtils, which does the
 * placing.
 */
#include "toolkit/ui/ui_align_to_world_position.h"

#include "engine/core/reflection.h"
#include "toolkit/singletons/components_utils.h"
#include "toolkit/ui/ui_utils.h"

namespace VORN::OndraToolkit {

void UIAlignToWorldPosition::start() {
  // The lookup must come before AlignNow, which does nothing without a rectangle.
  ComponentsUtils::GetRequiredComponent(this, rectTransform);
  AlignNow();
}

void UIAlignToWorldPosition::update() {
  if (keepAligned) AlignNow();
}

void UIAlignToWorldPosition::AlignNow() {
  // The check also covers a request that arrives before start has found the rectangle.
  if (rectTransform) UIUtils::AlignToWorldPosition(targetPosition, rectTransform.get());
}

namespace {
const engine::Reflect<UIAlignToWorldPosition, engine::Component> reflectUIAlignToWorldPosition{
    "UIAlignToWorldPosition", [](auto& r) {
      r.field("targetPosition", &UIAlignToWorldPosition::targetPosition)
          .field("keepAligned", &UIAlignToWorldPosition::keepAligned)
          .operation("AlignNow", &UIAlignToWorldPosition::AlignNow);
    }};
}  // namespace

}  // namespace VORN::OndraToolkit
