#pragma once
// Canvas groups: an opacity and two switches for an object and everything below it. The
// alphas of nested groups multiply; a group that is not interactable makes every
// selectable below it non-interactable; a group that does not block raycasts lets
// touches pass through every graphic below it. An alpha of 0 hides but still catches
// touches. Groups act while active and enabled, on objects with a RectTransform. Animator
// alpha tweens drive the alpha. A group that ignores parent groups takes neither the alpha
// nor the interactable switch of the groups above it.

#include "engine/core/component.h"
#include "engine/anim/tween_target.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component, public TweenTarget {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  void onEnable() override;
  void onDisable() override;
  bool acceptsTween(TweenProperty property) const override { return property == TweenProperty::Alpha; }
  void applyTween(TweenProperty, const glm::vec4& value) override { alpha = value.x; }
};

// Product of the alphas of the enabled groups on the object and its ancestors.
float inheritedAlpha(const GameObject& object);
// False when an enabled group on the object or an ancestor is not interactable.
bool inheritedInteractable(const GameObject& object);

}  // namespace engine
