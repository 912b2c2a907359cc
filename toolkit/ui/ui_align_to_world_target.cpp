/*
 * Follows a world object with a UI rectangle by passing both to UIUtils, at start and then on each
 * update that keepAligned allows.
 */
#include "toolkit/ui/ui_align_to_world_target.h"

#include "engine/core/reflection.h"
#include "toolkit/singletons/components_utils.h"
#include "toolkit/ui/ui_utils.h"

namespace VORN::OndraToolkit {

void UIAlignToWorldTarget::start() {
  ComponentsUtils::GetRequiredComponent(this, rectTransform);
  Align();
}

void UIAlignToWorldTarget::update() {
  if (keepAligned) Align();
}

void UIAlignToWorldTarget::Align() {
  // The target is tested on each call, so one assigned later is picked up by the next update when
  // keepAligned is set.
  if (target && rectTransform) UIUtils::AlignToWorldObject(target.get(), rectTransform.get());
}

namespace {
const engine::Reflect<UIAlignToWorldTarget, engine::Component> reflectUIAlignToWorldTarget{
    "UIAlignToWorldTarget", [](auto& r) {
      r.field("target", &UIAlignToWorldTarget::target).field("keepAligned", &UIAlignToWorldTarget::keepAligned);
    }};
}  // namespace

}  // namespace VORN::OndraToolkit
