#pragma once
// The HUD: what stays on screen whatever menu is open, the coin counter.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/ui/ui_coins.h"

class AppController;

class UIHud : public engine::Component {
 public:
  // Authored.
  engine::Ref<UICoins> uiCoins;

  void Setup(AppController* app);
};
