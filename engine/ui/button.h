#pragma once
// Buttons: a click (press and release on the same button) raises onClick while the button
// is interactable. While the pointer holds the button down over it, the button shows it:
// its object shrinks to pressedScale and the graphic on its object darkens to pressedTint
// (a factor on its colour); both come back as soon as the press ends or moves off.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include "engine/core/event.h"

#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable, public PointerClickHandler {
 public:
  Event<> onClick;
  float pressedScale = 0.95f;
  float pressedTint = 0.8f;

  // Raises onClick when interactable, as a click does.
  void press();
  void onPointerClick(const PointerEventData& data) override;
  void onPointerDown(const PointerEventData& data) override;
  void onPointerUp(const PointerEventData& data) override;
  void onPointerEnter(const PointerEventData& data) override;
  void onPointerExit(const PointerEventData& data) override;
  void onDisable() override;

  bool showsPressed() const { return shownPressed_; }

 private:
  void showPressed(bool pressed);

  bool shownPressed_ = false;
  glm::vec3 restScale_{1.0f};
  glm::vec4 restColor_{1.0f};
};

}  // namespace engine
