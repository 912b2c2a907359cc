#pragma once
// The game's screens: a menu that knows the application controller. The UI root hands the
// controller over once, at its creation, and each screen subscribes to the game events it
// shows in OnSetup.

#include "engine/core/object.h"
#include "toolkit/ui/menu/ui_menu_base.h"

class AppController;

class UIMenu : public VORN::OndraToolkit::UI::UIMenuBase {
 public:
  engine::Ref<AppController> appController;

  void Setup(AppController* controller);
  virtual void OnSetup() {}
};
