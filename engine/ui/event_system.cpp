/*
 * Turns the touches of each frame into down, up, click, enter, exit and select events on scene
 * objects. update() first advances the presses already tracked through follow(), which leads to
 * hover() or release(), and then opens a press for each finger that has just begun. Handlers run
 * in the middle of this and may destroy objects, so presses and the selection hold Ref handles,
 * and press() and release() fetch the target again after sending events. Handlers may also disable
 * the system, which empties presses_.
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

// Climbs from the object that was hit to the nearest one that handles the event, so a touch on a
// label inside a button reaches the button.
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
  // The size is read again on each pass, so a component that a handler appends is visited too.
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    if (auto* handler = dynamic_cast<Handler*>(c); handler && c->alive() && c->isActiveAndEnabled()) fn(*handler);
  }
}

// Climbs from a until it meets an object that b also lies under. A null on either side gives
// nullptr, which makes the walks in hover() run up to the root.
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
  // Stored before any event goes out, so a handler that asks for selected() sees the new object,
  // and one that selects the same object again returns early.
  selected_ = object;
  if (old) send<SelectHandler>(*old, [](SelectHandler& h) { h.onDeselect(); });
  if (object) send<SelectHandler>(*object, [](SelectHandler& h) { h.onSelect(); });
}

void UIEventSystem::update() {
  const InputState& input = scene()->input();
  // Presses first, then new fingers. A handler may disable the system, which clears every
  // press and ends the walk.
  for (std::size_t i = 0; i < presses_.size();) {
    // Worked on as a copy: handlers run by follow() can clear presses_, which would leave a
    // reference into it dangling.
    Press current = presses_[i];
    const bool goesOn = follow(current);
    if (i >= presses_.size()) break;
    if (goesOn) {
      presses_[i++] = current;
    } else {
      // The index stays put, because the next press has moved into this slot.
      presses_.erase(presses_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  if (!isActiveAndEnabled()) return;
  for (int t = 0; t < input.touchCount(); ++t) {
    const Touch& touch = input.touch(t);
    if (touch.phase == TouchPhase::Began && !tracking(touch.fingerId)) press(touch.fingerId, touch.position);
  }
}

void UIEventSystem::onDisable() {
  presses_.clear();
  selected_.reset();
}

bool UIEventSystem::tracking(int fingerId) const {
  for (const Press& p : presses_)
    if (p.finger == fingerId) return true;
  return false;
}

GameObject* UIEventSystem::topObjectAt(glm::vec2 position) {
  raycastUI(*scene(), position, hits_);
  return hits_.empty() ? nullptr : &hits_.front().graphic->gameObject();
}

PointerEventData UIEventSystem::eventData(const Press& press, glm::vec2 position, GameObject* current,
                                          UIEventSystem* system) {
  PointerEventData data;
  data.fingerId = press.finger;
  data.position = position;
  data.pressPosition = press.pressPosition;
  data.pointerPress = press.target;
  data.pointerCurrent = current;
  data.eventSystem = system;
  return data;
}

void UIEventSystem::press(int fingerId, glm::vec2 position) {
  Press p{fingerId, position, position, {}, {}};
  // Held as a Ref because the deselect and hover handlers below run before its last use.
  const Ref<GameObject> current = topObjectAt(position);
  GameObject* target = handlerObject<PointerDownHandler>(current.get());
  // Click handlers are considered only when nothing up the chain takes a down event, so a parent
  // that handles down wins over a child that handles only clicks.
  if (!target) target = handlerObject<PointerClickHandler>(current.get());
  p.target = target;
  // A press on empty space has no target and so clears the selection as well.
  if (selected_ && selected_.get() != target) setSelected(nullptr);
  hover(p, current.get(), position);
  if (!isActiveAndEnabled()) return;  // a handler switched the event system off
  // Listed before the down event is sent, so pointerPressed() and pressedObject() already report
  // this press to its handlers.
  presses_.push_back(p);
  target = p.target.get();  // deselect and hover handlers may have destroyed it
  if (!target) return;
  const PointerEventData data = eventData(p, position, current.get(), this);
  send<PointerDownHandler>(*target, [&](PointerDownHandler& h) { h.onPointerDown(data); });
}

bool UIEventSystem::follow(Press& press) {
  const Touch* touch = scene()->input().findTouch(press.finger);
  if (!touch || touch->phase == TouchPhase::Canceled) {
    // A lost finger has no touch to ask, so the last position followed stands in for it.
    release(press, press.lastPosition, false);
    return false;
  }
  if (touch->phase == TouchPhase::Ended) {
    release(press, touch->position, true);
    return false;
  }
  press.lastPosition = touch->position;
  hover(press, topObjectAt(touch->position), touch->position);
  return true;
}

void UIEventSystem::release(Press& press, glm::vec2 position, bool canClick) {
  const Ref<GameObject> current = canClick ? topObjectAt(position) : nullptr;
  const PointerEventData data = eventData(press, position, current.get(), this);
  GameObject* target = press.target.get();
  if (target) send<PointerUpHandler>(*target, [&](PointerUpHandler& h) { h.onPointerUp(data); });
  target = press.target.get();  // an up handler may have destroyed it
  // The finger must end over the target or over something whose nearest click handler is the
  // target. A press that starts on a button and ends on its label still clicks; one that ends
  // outside gets only the up event.
  if (canClick && target && handlerObject<PointerClickHandler>(current.get()) == target)
    send<PointerClickHandler>(*target, [&](PointerClickHandler& h) { h.onPointerClick(data); });
  // Sends the exit events last, after up and click, to the hovered object and its ancestors.
  hover(press, nullptr, position);
  press.target.reset();
}

void UIEventSystem::hover(Press& press, GameObject* current, glm::vec2 position) {
  GameObject* old = press.hovered.get();
  if (old == current) return;
  press.hovered = current;
  GameObject* common = commonAncestor(old, current);
  const PointerEventData data = eventData(press, position, current, this);
  // Objects above both the old and the new one hear nothing: moving from item A to item B in one
  // panel sends exit to A and enter to B, and the panel gets neither. Both walks go from the
  // innermost object outwards.
  for (GameObject* o = old; o && o != common; o = o->parentObject())
    send<PointerExitHandler>(*o, [&](PointerExitHandler& h) { h.onPointerExit(data); });
  for (GameObject* o = current; o && o != common; o = o->parentObject())
    send<PointerEnterHandler>(*o, [&](PointerEnterHandler& h) { h.onPointerEnter(data); });
}

namespace {
const Reflect<UIEventSystem, Component> reflectUIEventSystem{"UIEventSystem", [](auto&) {}};
}  // namespace

}  // namespace engine
