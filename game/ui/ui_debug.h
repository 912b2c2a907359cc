#pragma once
// The actions of the hidden debug panel (behind UIDebugToggle): version information,
// resetting the saved data, restarting, quitting or skipping a level, ending the current
// section, hiding the UI, and a list that plays any single section template as a level.
//
// When `ui` is left unset (the panel instanced as a template, which cannot reference the
// UI around it), the nearest canvas group above the panel is the UI that ToggleUI hides.
// The panel's own canvas group ignores it, so the panel and its switch stay in sight.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "game/ui/ui_menu.h"
#include "toolkit/ui/text_wrapper.h"

class AppController;

class UIDebug : public engine::Component {
 public:
  static inline const std::string DefaultLevelsLabel = "DEFAULT LEVELS";

  // Authored.
  engine::Ref<TextWrapper> infos;
  engine::Ref<engine::CanvasGroup> ui;  // found at creation when unset
  engine::Ref<engine::Transform> searchResultList;
  engine::Ref<UIMenu> searchResultMenu;
  engine::Ref<engine::Button> searchResultButtonPrefab;

  engine::Ref<AppController> app;  // the scene's, found at creation

  void ResetData();
  void RestartLevel();
  void QuitLevel();
  void LevelUp();
  void WinSection();
  void ToggleUI(bool value);
  void OpenLevels();

  void awake() override;
  void start() override;

 private:
  void AddListButton(const std::string& label, std::function<void()> action);
};
