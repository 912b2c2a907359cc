#pragma once
// The main menu: the version, the current one-based level and the best score, refreshed
// on every show, which also asks the service facade for the banner, and again in the new
// language when the language changes. Its controls start the game and open the settings
// over it.

#include "engine/core/event_subscriptions.h"
#include "engine/core/object.h"
#include "game/ui/ui_menu.h"
#include "toolkit/ui/counters/ui_incrementable_counter.h"
#include "toolkit/ui/text_wrapper.h"

class UISettings;

class UIMainMenu : public UIMenu {
 public:
  // Authored; all may be empty.
  engine::Ref<TextWrapper> version;
  engine::Ref<VORN::OndraToolkit::UI::UIIncrementableCounter> level;
  engine::Ref<VORN::OndraToolkit::UI::UIIncrementableCounter> bestScore;
  engine::Ref<UISettings> settings;

  void StartGame();
  void OpenSettings();

  void Show() override;
  void Hide() override;
  void OnSetup() override;
  void onDestroy() override;

 private:
  void RefreshCounters();

  engine::EventSubscriptions subscriptions_;
};
