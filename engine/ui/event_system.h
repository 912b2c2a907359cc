#pragma once
// The UI event system: each frame it follows every finger of engine::Input and sends
// pointer events (pointer_events.h) to what the UI raycast finds under it. A press starts
// when a finger touches down, whichever fingers are already down; that finger is followed
// until it ends (release, maybe a click) or is cancelled or lost (release, never a click).
// Each finger presses, hovers and clicks on its own. The event system also keeps the selected
// object (a focused input field): a press anywhere but on it deselects it.
// Disabling the event system drops the press and the selection without sending events
// (it is disabled while the scene is torn down). One event system per scene.

#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/ui_raycast.h"

namespace engine {

class GameObject;
struct PointerEventData;

class UIEventSystem : public Component {
 public:
  GameObject* selected() const { return selected_.get(); }
  // Sends deselect to the old selection and select to the new one.
  void setSelected(GameObject* object);
  bool pointerPressed() const { return !presses_.empty(); }
  // The object that received the first finger's press (nullptr when none did).
  GameObject* pressedObject() const { return presses_.empty() ? nullptr : presses_.front().target.get(); }

  void update() override;
  void onDisable() override;

 private:
  struct Press {
    int finger = 0;
    glm::vec2 pressPosition{0.0f};
    glm::vec2 lastPosition{0.0f};
    Ref<GameObject> target;
    Ref<GameObject> hovered;
  };

  bool tracking(int fingerId) const;
  void press(int fingerId, glm::vec2 position);
  // Follows one press; false once it has ended.
  bool follow(Press& press);
  void release(Press& press, glm::vec2 position, bool canClick);
  void hover(Press& press, GameObject* current, glm::vec2 position);
  GameObject* topObjectAt(glm::vec2 position);
  static PointerEventData eventData(const Press& press, glm::vec2 position, GameObject* current, UIEventSystem* system);

  std::vector<UIRaycastHit> hits_;
  std::vector<Press> presses_;
  Ref<GameObject> selected_;
};

}  // namespace engine
