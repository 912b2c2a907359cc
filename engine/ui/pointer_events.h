#pragma once
// Pointer events, sent by the UIEventSystem to components that implement these handlers.
// A handler object is found by walking up from the top-most graphic under the pointer to
// the first object with an active, enabled component implementing the handler; every such
// component of that object receives the event.
//   down   the press, to the object found from the graphic under the pointer
//   up     the release, to the object that received the press, wherever the pointer is
//   click  after the up, when the click handler found from the release point is the
//          object that received the press
//   enter/exit  while pressed, as the pointer moves onto and off objects (and their parents)
//   select/deselect  the event system's selected object changed

#include <glm/vec2.hpp>

#include "engine/core/object.h"

namespace engine {

class GameObject;
class UIEventSystem;

struct PointerEventData {
  int fingerId = 0;
  glm::vec2 position{0.0f};
  glm::vec2 pressPosition{0.0f};
  Ref<GameObject> pointerPress;    // the object that received the press
  Ref<GameObject> pointerCurrent;  // the object of the top-most graphic under the pointer
  UIEventSystem* eventSystem = nullptr;
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void onPointerDown(const PointerEventData& data) = 0;
};

class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void onPointerUp(const PointerEventData& data) = 0;
};

class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void onPointerClick(const PointerEventData& data) = 0;
};

class PointerEnterHandler {
 public:
  virtual ~PointerEnterHandler() = default;
  virtual void onPointerEnter(const PointerEventData& data) = 0;
};

class PointerExitHandler {
 public:
  virtual ~PointerExitHandler() = default;
  virtual void onPointerExit(const PointerEventData& data) = 0;
};

class SelectHandler {
 public:
  virtual ~SelectHandler() = default;
  virtual void onSelect() = 0;
  virtual void onDeselect() = 0;
};

}  // namespace engine
