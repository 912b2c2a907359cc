#pragma once
// The menus of a UI root: collects every menu below it at creation (inactive ones too),
// shows the default menu and hides the others, keeps the stack of open menus, and hands the
// back key (Escape, on release) to the open menus from the top down until one closes.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "toolkit/ui/menu/ui_menu_base.h"

namespace VORN::OndraToolkit::UI {

class UIMenusController : public engine::Component {
 public:
  // Authored; may be empty.
  engine::Ref<UIMenuBase> defaultMenu;

  // The open menus in the order they were shown; the last is the top.
  std::vector<engine::Ref<UIMenuBase>> popupStack;

  const std::vector<engine::Ref<UIMenuBase>>& AllSubMenus() const { return allSubMenus_; }

  void HideAll();
  void HideAllExcept(UIMenuBase* except);
  void PushPopup(UIMenuBase* popup);
  void PopPopup(UIMenuBase* popup);
  void ShowDebug(bool state);

  void awake() override;
  void update() override;

 protected:
  virtual void InitSubMenu(UIMenuBase* menu);

 private:
  std::vector<engine::Ref<UIMenuBase>> allSubMenus_;
};

}  // namespace VORN::OndraToolkit::UI
