#pragma once
// The in-game screen: the level number, the run's score counting up with every kill, the
// section-cleared flash and the level progress bar. Every show (game start, revive) shows
// the level and the game's score at once, without counting, and rebuilds the bar at the
// current section.

#include <cstdint>

#include "engine/core/event_subscriptions.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "game/core/score_controller.h"
#include "game/ui/ui_level_sections_progression.h"
#include "game/ui/ui_menu.h"
#include "toolkit/ui/counters/ui_incrementable_counter.h"

class UICoreGame : public UIMenu {
 public:
  // Authored.
  engine::Ref<VORN::OndraToolkit::UI::UIIncrementableCounter> level;
  engine::Ref<VORN::OndraToolkit::UI::UIIncrementableCounter> score;
  engine::Ref<UILevelSectionsProgression> sectionsProgression;
  engine::Ref<engine::GameObject> sectionCleared;

  void OnSetup() override;
  void Show() override;

  void OnScore(std::int32_t points, engine::Transform* from, ScoreController::ScoreType type);
  void OnSectionCompleted();

  void onDestroy() override { subscriptions_.Clear(); }

 private:
  engine::EventSubscriptions subscriptions_;
};
