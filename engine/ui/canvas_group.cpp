/*
 * Lets a group affect everything below it without visiting those objects. An enabled group stores
 * itself on its object's RectTransform; the inherited queries then walk up from an object and
 * combine the groups they meet.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Starts at the object itself and skips objects that have no group. A group that ignores its
// parents is still applied before the walk stops.
template <typename Fn>
void forEachGroupAbove(const GameObject& object, Fn&& fn) {
  for (const GameObject* o = &object; o; o = o->parentObject()) {
    const RectTransform* rect = rectTransformOf(*o);
    if (!rect || !rect->canvasGroup()) continue;
    fn(*rect->canvasGroup());
    if (rect->canvasGroup()->ignoreParentGroups) return;
  }
}

}  // namespace

void CanvasGroup::onEnable() {
  if (RectTransform* rect = rectTransformOf(gameObject())) rect->canvasGroup_ = this;
}

void CanvasGroup::onDisable() {
  // Clears the slot only if this group still holds it, since another group on the same object may
  // have taken it by being enabled later.
  if (RectTransform* rect = rectTransformOf(gameObject()); rect && rect->canvasGroup_ == this)
    rect->canvasGroup_ = nullptr;
}

float inheritedAlpha(const GameObject& object) {
  float alpha = 1.0f;
  // Alpha 0.5 under a group of 0.8 gives 0.4, or 0.5 if the inner group ignores its parents. With
  // no group the result is 1.
  forEachGroupAbove(object, [&](const CanvasGroup& g) { alpha *= g.alpha; });
  return alpha;
}

bool inheritedInteractable(const GameObject& object) {
  bool interactable = true;
  forEachGroupAbove(object, [&](const CanvasGroup& g) { interactable = interactable && g.interactable; });
  return interactable;
}

namespace {
const Reflect<CanvasGroup, Component> reflectCanvasGroup{"CanvasGroup", [](auto& r) {
                                                           r.field("alpha", &CanvasGroup::alpha)
                                                               .field("interactable", &CanvasGroup::interactable)
                                                               .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
                                                               .field("ignoreParentGroups",
                                                                      &CanvasGroup::ignoreParentGroups);
                                                         }};
}  // namespace

}  // namespace engine
