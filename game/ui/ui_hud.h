#pragma once
// The HUD: what stays on screen whatever menu is open, the coin counter. It is drawn over
// the screens, so a menu that dims the game under it (the settings) dims the HUD through
// SetDimmed: the whole HUD fades to dimmedAlpha, pill and coin alike.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/ui/ui_coins.h"

class AppController;

class UIHud : public engine::Component {
 public:
  // Authored.
  engine::Ref<UICoins> uiCoins;
  float dimmedAlpha = 0.28f;  // what shows through the settings' dim

  void Setup(AppController* app);
  // Needs a canvas group on the HUD's object; without one nothing dims.
  void SetDimmed(bool dimmed);
};
