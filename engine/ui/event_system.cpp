/*
 * Turns one finger's touch into pointer and selection events for UI objects. update starts a
 * press, follows the finger with hover, and ends with release; pressing_ and finger_ say which
 * touch is followed, and other fingers are ignored until it ends. press_, hovered_ and selected_
 * are references that handlers may empty by destroying objects, so they are read again after
 * events are sent.
 */
#include "engine/ui/event_system.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"

namespace engine {
namespace {

template <typename Handler>
bool hasHandler(const GameObject& object) {
  for (const auto& c : object.components())
    if (dynamic_cast<Handler*>(c.get()) && c->alive() && c->isActiveAndEnabled()) return true;
  return false;
}

// Finds the nearest object, from the given one upwards, that can take the event, so touching a
// plain label inside a button reaches the button.
template <typename Handler>
GameObject* handlerObject(GameObject* from) {
  for (GameObject* o = from; o; o = o->parentObject())
    if (hasHandler<Handler>(*o)) return o;
  return nullptr;
}

// Handlers may add or remove components; walk by index.
template <typename Handler, typename Fn>
void send(GameObject& object, Fn&& fn) {
  const auto& components = object.components();
  for (std::size_t i = 0; i < components.size(); ++i) {
    // Each component is checked just before its call, so one disabled by an earlier handler gets
    // no event.
    Component* c = components[i].get();
    if (auto* handler = dynamic_cast<Handler*>(c); handler && c->alive() && c->isActiveAndEnabled()) fn(*handler);
  }
}

// Climbs from a until it meets an object that b lies under. The result is null when either is null
// or they share no ancestor, and hover then walks all the way to the root.
GameObject* commonAncestor(GameObject* a, GameObject* b) {
  if (!b) return nullptr;
  for (GameObject* o = a; o; o = o->parentObject())
    if (b->transform().isChildOf(&o->transform())) return o;
  return nullptr;
}

}  // namespace

void UIEventSystem::setSelected(GameObject* object) {
  GameObject* old = selected_.get();
  if (old == object) return;
  // Stored before the events go out, so handlers that ask for the selection see the new one.
  selected_ = object;
  if (old) send<SelectHandler>(*old, [](SelectHandler& h) { h.onDeselect(); });
  if (object) send<SelectHandler>(*object, [](SelectHandler& h) { h.onSelect(); });
}

void UIEventSystem::update() {
  const InputState& input = scene()->input();
  if (!pressing_) {
    // Only a touch in its first frame starts a press; a finger already down when the system
    // becomes idle does nothing.
    if (input.touchCount() > 0 && input.touch(0).phase == TouchPhase::Began)
      press(input.touch(0).fingerId, input.touch(0).position);
    return;
  }
  const Touch* touch = input.findTouch(finger_);
  // A touch that has vanished is treated like a cancelled one: it ends at the last known position
  // and cannot click.
  if (!touch || touch->phase == TouchPhase::Canceled) return release(lastPosition_, false);
  if (touch->phase == TouchPhase::Ended) return release(touch->position, true);
  lastPosition_ = touch->position;
  hover(topObjectAt(touch->position), touch->position);
}

void UIEventSystem::onDisable() {
  // Drops the touch and the selection without sending up, exit or deselect events.
  pressing_ = false;
  press_.reset();
  hovered_.reset();
  selected_.reset();
}

GameObject* UIEventSystem::topObjectAt(glm::vec2 position) {
  raycastUI(*scene(), position, hits_);
  return hits_.empty() ? nullptr : &hits_.front().graphic->gameObject();
}

PointerEventData UIEventSystem::eventData(glm::vec2 position, GameObject* current) {
  PointerEventData data;
  data.fingerId = finger_;
  data.position = position;
  data.pressPosition = pressPosition_;
  data.pointerPress = press_;
  data.pointerCurrent = current;
  data.eventSystem = this;
  return data;
}

void UIEventSystem::press(int fingerId, glm::vec2 position) {
  pressing_ = true;
  finger_ = fingerId;
  pressPosition_ = lastPosition_ = position;
  const Ref<GameObject> current = topObjectAt(position);
  GameObject* target = handlerObject<PointerDownHandler>(current.get());
  // Objects that handle only clicks still become the press target, so release can click them.
  if (!target) target = handlerObject<PointerClickHandler>(current.get());
  press_ = target;
  // Pressing anywhere outside the selected object clears the selection.
  if (selected_ && selected_.get() != target) setSelected(nullptr);
  // Runs after press_ is set and before the down event, so enter handlers come first and already
  // see the press target.
  hover(current.get(), position);
  target = press_.get();  // deselect and hover handlers may have destroyed it
  if (!target) return;
  const PointerEventData data = eventData(position, current.get());
  send<PointerDownHandler>(*target, [&](PointerDownHandler& h) { h.onPointerDown(data); });
}

void UIEventSystem::release(glm::vec2 position, bool canClick) {
  const Ref<GameObject> current = canClick ? topObjectAt(position) : nullptr;
  const PointerEventData data = eventData(position, current.get());
  GameObject* target = press_.get();
  if (target) send<PointerUpHandler>(*target, [&](PointerUpHandler& h) { h.onPointerUp(data); });
  target = press_.get();  // an up handler may have destroyed it
  // A click needs the release to lead to the same object as the press: letting go on a label
  // inside the pressed button counts, letting go on its neighbour sends only the up event.
  if (canClick && target && handlerObject<PointerClickHandler>(current.get()) == target)
    send<PointerClickHandler>(*target, [&](PointerClickHandler& h) { h.onPointerClick(data); });
  // Exit events go out while press_ is still set, so their data names the pressed object.
  hover(nullptr, position);
  pressing_ = false;
  press_.reset();
}

void UIEventSystem::hover(GameObject* current, glm::vec2 position) {
  GameObject* old = hovered_.get();
  if (old == current) return;
  hovered_ = current;
  // Objects above both the old and the new one get no event: moving between two labels in one
  // panel exits the first and enters the second, while the panel stays hovered.
  GameObject* common = commonAncestor(old, current);
  const PointerEventData data = eventData(position, current);
  for (GameObject* o = old; o && o != common; o = o->parentObject())
    send<PointerExitHandler>(*o, [&](PointerExitHandler& h) { h.onPointerExit(data); });
  for (GameObject* o = current; o && o != common; o = o->parentObject())
    send<PointerEnterHandler>(*o, [&](PointerEnterHandler& h) { h.onPointerEnter(data); });
}

namespace {
const Reflect<UIEventSystem, Component> reflectUIEventSystem{"UIEventSystem", [](auto&) {}};
}  // namespace

}  // namespace engine
