/*
 * Turns show and hide requests into object activation, animator triggers, events and changes to
 * the controller's stack. Show and Hide mirror each other: each clears the opposite trigger before
 * setting its own. GetAnimParameter decides whether a trigger can be used at all, and OnBack feeds
 * the back key into Hide.
 */
#include "toolkit/ui/menu/ui_menu_base.h"

#include "engine/core/reflection.h"
#include "toolkit/ui/menu/ui_menus_controller.h"

namespace VORN::OndraToolkit::UI {

void UIMenuBase::Show() {
  // Activation comes first because GetAnimParameter finds nothing while the animator's own object
  // is inactive, and an animator on this object would miss its trigger.
  gameObject().setActive(true);
  if (toEnableOnShow) toEnableOnShow->setActive(true);
  // A "Hide" trigger still pending from an earlier call could otherwise fire after the menu is
  // shown.
  ResetTrigger("Hide");
  if (const auto show = GetAnimParameter("Show")) animator->setTrigger(*show);
  onShow.invoke(gameObject().name());
  if (menuController) menuController->PushPopup(this);
}

// There is no test for being open, so onHide is also raised for a menu that is already hidden, as
// when the controller hides its menus at creation.
void UIMenuBase::Hide() {
  onHide.invoke(gameObject().name());
  if (menuController) menuController->PopPopup(this);
  ResetTrigger("Show");
  if (const auto hide = GetAnimParameter("Hide"))
    animator->setTrigger(*hide);
  else
    gameObject().setActive(false);
}

bool UIMenuBase::OnBack() {
  // False lets the controller offer the key to the next menu down.
  if (!hideOnBack) return false;
  Hide();
  return true;
}

void UIMenuBase::DisableNow() { gameObject().setActive(false); }

void UIMenuBase::SetMenuController(UIMenusController* controller) { menuController = controller; }

void UIMenuBase::ResetTrigger(const std::string& id) {
  if (const auto parameter = GetAnimParameter(id)) animator->resetTrigger(*parameter);
}

// A result implies that animator is set, which is why callers use it without a check of their own.
// Only the object's own active flag counts, not its parents'.
std::optional<int> UIMenuBase::GetAnimParameter(const std::string& name) const {
  if (!animator || !animator->gameObject().activeSelf()) return std::nullopt;
  for (const engine::AnimatorParameter& parameter : animator->parameters)
    if (parameter.name == name) return parameter.nameHash();
  return std::nullopt;
}

void UIMenuBase::OnInteraction(const std::string& interactionId) {
  onInteraction.invoke(gameObject().name(), interactionId);
}

namespace {
const engine::Reflect<UIMenuBase, engine::Component> reflectUIMenuBase{
    "UIMenuBase", [](auto& r) {
      r.field("animator", &UIMenuBase::animator)
          .field("toEnableOnShow", &UIMenuBase::toEnableOnShow)
          .field("hideOnBack", &UIMenuBase::hideOnBack)
          .field("onShow", &UIMenuBase::onShow)
          .field("onHide", &UIMenuBase::onHide)
          .field("onInteraction", &UIMenuBase::onInteraction)
          .operation("Show", &UIMenuBase::Show)
          .operation("Hide", &UIMenuBase::Hide)
          .operation("DisableNow", &UIMenuBase::DisableNow);
    }};
}  // namespace

}  // namespace VORN::OndraToolkit::UI
