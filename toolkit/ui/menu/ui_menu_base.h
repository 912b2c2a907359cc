#pragma once
// A menu: shown and hidden through the optional "Show" and "Hide" triggers of its animator,
// reporting both as events. Showing activates the menu's object and pushes it on its
// controller's popup stack; hiding pops it and, when the animator has no usable "Hide"
// trigger, deactivates the object at once (otherwise the hide animation plays and
// DisableNow, typically bound to the end of that animation, deactivates it).

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/anim/animator.h"

namespace VORN::OndraToolkit::UI {

class UIMenusController;

class UIMenuBase : public engine::Component {
 public:
  // The name of the menu's scene object.
  using UIMenuEvent = engine::Event<std::string>;
  // The menu's scene-object name and an interaction id.
  using UIMenuInteractionEvent = engine::Event<std::string, std::string>;

  // Authored.
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::GameObject> toEnableOnShow;  // activated on every show, never deactivated here
  bool hideOnBack = false;
  UIMenuEvent onShow;
  UIMenuEvent onHide;
  UIMenuInteractionEvent onInteraction;

  engine::Ref<UIMenusController> menuController;  // set by the controller that owns the menu

  virtual void Show();
  virtual void Hide();
  // Hides the menu when it closes on the back key; true when it did.
  virtual bool OnBack();

  void DisableNow();
  void SetMenuController(UIMenusController* controller);

 protected:
  void ResetTrigger(const std::string& id);
  // The hash of the animator's parameter of that name, while the animator's own object is
  // active.
  std::optional<int> GetAnimParameter(const std::string& name) const;
  void OnInteraction(const std::string& interactionId);
};

}  // namespace VORN::OndraToolkit::UI
