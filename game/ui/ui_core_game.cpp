/*
 * Feeds the in-game screen from the core game's score and section events. OnSetup replaces the
 * subscriptions, Show brings the widgets to the current state, and the event handlers update them
 * from then on. The core game is looked up again at each use, and widgets that are not assigned
 * are skipped.
 */
#include "game/ui/ui_core_game.h"

#include "engine/core/reflection.h"
#include "game/core/app_controller.h"
#include "game/core/core_controller.h"

void UICoreGame::OnSetup() {
  subscriptions_.Clear();
  CoreController* core = appController ? appController->coreGame.get() : nullptr;
  if (core && core->scoreController) {
    ScoreController& scores = *core->scoreController;
    // Owned by the score controller, not the core game, because the event is its member and the
    // subscription must end with it.
    subscriptions_.Add(scores, scores.onScore,
                       [this](std::int32_t points, engine::Transform* from, ScoreController::ScoreType type) {
                         OnScore(points, from, type);
                       });
  }
  if (sectionsProgression) sectionsProgression->Setup(appController.get());
  if (core) subscriptions_.Add(*core, core->onSectionCompleted, [this] { OnSectionCompleted(); });
}

void UICoreGame::Show() {
  UIMenu::Show();
  if (appController && level) level->Init(AppController::LevelNumber(appController->GetPlayerLevel()));
  CoreController* core = appController ? appController->coreGame.get() : nullptr;
  // Falls back to 0 without a score controller, so a number from an earlier game does not stay up.
  if (score) score->Init(core && core->scoreController ? core->scoreController->Score() : 0);
  if (sectionsProgression) sectionsProgression->InitSections();
  // Hides a message left over from a section completed before the screen was shown.
  if (sectionCleared) sectionCleared->setActive(false);
}

// Ignores the points of the event and reads the total, so the counter cannot drift from the real
// score.
void UICoreGame::OnScore(std::int32_t, engine::Transform*, ScoreController::ScoreType) {
  CoreController* core = appController ? appController->coreGame.get() : nullptr;
  if (score && core && core->scoreController) score->SetTargetValue(core->scoreController->Score());
}

void UICoreGame::OnSectionCompleted() {
  if (!sectionCleared) return;
  // Switched off first so that switching on is a real change even if the message is still up from
  // the previous section.
  sectionCleared->setActive(false);
  sectionCleared->setActive(true);
}

namespace {
const engine::Reflect<UICoreGame, UIMenu> reflectUICoreGame{"UICoreGame", [](auto& r) {
                                                              r.field("level", &UICoreGame::level)
                                                                  .field("score", &UICoreGame::score)
                                                                  .field("sectionsProgression",
                                                                         &UICoreGame::sectionsProgression)
                                                                  .field("sectionCleared", &UICoreGame::sectionCleared);
                                                            }};
}  // namespace
