/*
 * Ties the menus below one root together: it gives each a link back to this controller, sets the
 * starting state and passes on the back key. Menus add and remove themselves through PushPopup and
 * PopPopup from their own Show and Hide, so the stack follows those calls.
 */
#include "toolkit/ui/menu/ui_menus_controller.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/input/input.h"

namespace VORN::OndraToolkit::UI {

void UIMenusController::awake() {
  std::vector<UIMenuBase*> found;
  getComponentsInChildren(found, true);
  allSubMenus_.assign(found.begin(), found.end());
  // The link must exist before any menu is shown, since Show pushes onto the stack only when it
  // has a controller.
  for (UIMenuBase* menu : found) InitSubMenu(menu);
  if (defaultMenu) {
    defaultMenu->Show();
    HideAllExcept(defaultMenu.get());
  } else {
    HideAll();
  }
}

void UIMenusController::InitSubMenu(UIMenuBase* menu) { menu->SetMenuController(this); }

void UIMenusController::update() {
  if (!engine::Input::getKeyUp(engine::Key::Escape)) return;
  // A copy: menus pop themselves from the stack while it is walked.
  const std::vector<engine::Ref<UIMenuBase>> open = popupStack;
  // With A below B and hideOnBack set only on A, B declines and A closes. Entries whose menu is
  // gone are skipped.
  for (auto it = open.rbegin(); it != open.rend(); ++it)
    if (*it && (*it)->OnBack()) return;
}

void UIMenusController::HideAll() { HideAllExcept(nullptr); }

void UIMenusController::HideAllExcept(UIMenuBase* except) {
  for (std::size_t i = 0; i < allSubMenus_.size(); ++i) {
    UIMenuBase* menu = allSubMenus_[i].get();
    if (menu && menu != except) menu->Hide();
  }
}

void UIMenusController::PushPopup(UIMenuBase* popup) { popupStack.emplace_back(popup); }

// Removes each matching entry, so a menu shown twice, and therefore pushed twice, leaves in one
// call. A menu that is not on the stack changes nothing.
void UIMenusController::PopPopup(UIMenuBase* popup) {
  std::erase_if(popupStack, [popup](const engine::Ref<UIMenuBase>& entry) { return entry.get() == popup; });
}

void UIMenusController::ShowDebug(bool) {}

namespace {
const engine::Reflect<UIMenusController, engine::Component> reflectUIMenusController{
    "UIMenusController", [](auto& r) {
      r.field("defaultMenu", &UIMenusController::defaultMenu)
          .operation("HideAll", &UIMenusController::HideAll)
          .operation("ShowDebug", &UIMenusController::ShowDebug);
    }};
}  // namespace

}  // namespace VORN::OndraToolkit::UI
