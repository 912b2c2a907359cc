#pragma once
// The UI event system: each frame it follows touch 0 of engine::Input and sends pointer
// events (pointer_events.h) to what the UI raycast finds under it. A press starts when
// touch 0 begins; that finger is followed until it ends (release, maybe a click) or is
// cancelled or lost (release, never a click). The event system also keeps the selected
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
  bool pointerPressed() const { return pressing_; }
  // The object that received the current press (nullptr when none did).
  GameObject* pressedObject() const { return press_.get(); }

  void update() override;
  void onDisable() override;

 private:
  void press(int fingerId, glm::vec2 position);
  void release(glm::vec2 position, bool canClick);
  void hover(GameObject* current, glm::vec2 position);
  GameObject* topObjectAt(glm::vec2 position);
  PointerEventData eventData(glm::vec2 position, GameObject* current);

  std::vector<UIRaycastHit> hits_;
  bool pressing_ = false;
  int finger_ = 0;
  glm::vec2 pressPosition_{0.0f};
  glm::vec2 lastPosition_{0.0f};
  Ref<GameObject> press_;
  Ref<GameObject> hovered_;
  Ref<GameObject> selected_;
};

}  // namespace engine
