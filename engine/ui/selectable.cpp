/*
 * Tracks pointer press and hover as two flags and derives the state of a control from them on
 * demand. The state is not cached, so a change of interactability shows at the next query.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/ui/canvas_group.h"

namespace engine {

bool Selectable::isInteractable() const {
  return interactable && isActiveAndEnabled() && inheritedInteractable(gameObject());
}

SelectionState Selectable::state() const {
  if (!isInteractable()) return SelectionState::Disabled;
  // A press dragged off the control shows as Normal, and as Pressed again when the pointer returns
  // before release.
  if (pressed_ && hovered_) return SelectionState::Pressed;
  if (hovered_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

// A press that begins while not interactable does not count, even if interaction is turned on
// before release.
void Selectable::onPointerDown(const PointerEventData&) { pressed_ = isInteractable(); }
void Selectable::onPointerUp(const PointerEventData&) { pressed_ = false; }
void Selectable::onPointerEnter(const PointerEventData&) { hovered_ = true; }
void Selectable::onPointerExit(const PointerEventData&) { hovered_ = false; }

void Selectable::onDisable() {
  pressed_ = false;
  hovered_ = false;
}

namespace {
const Reflect<Selectable, Component> reflectSelectable{
    "Selectable", [](auto& r) {
      r.field("interactable", &Selectable::interactable).operation("SetInteractable", &Selectable::setInteractable);
    }};
}  // namespace

}  // namespace engine
