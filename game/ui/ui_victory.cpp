#include "game/ui/ui_victory.h"

#include <cstdint>

#include "engine/core/reflection.h"
#include "game/core/app_controller.h"
#include "game/core/core_controller.h"
#include "game/core/score_controller.h"
#include "services/facade/meta_pellix.h"

void UIVictory::Show() {
  UIMenu::Show();
  AppController* app = appController.get();
  CoreController* core = app ? app->coreGame.get() : nullptr;
  const std::int64_t score = core && core->scoreController ? core->scoreController->Score() : 0;
  if (scoreCounter) {
    scoreCounter->Init(0);
    scoreCounter->SetTargetValue(score);
  }
  if (!app) return;
  // The saved index has already moved past the cleared level: it is that level's number.
  if (levelCounter) levelCounter->Init(app->GetPlayerLevel());
  if (best) best->setActive(score >= app->GetBestScore());
}

void UIVictory::Continue() {
  AppController* app = appController.get();
  if (!app) return;
  if (app->coreGame) app->coreGame->ReviveDone = false;
  const auto leave = [app = appController, self = engine::Ref<UIVictory>(this)] {
    if (app) app->Quit();
    if (self) self->Hide();
  };
  if (auto pellix = VORN::MetaPellix::Instance())
    pellix->ShowInterstitial(leave);
  else
    leave();
}

namespace {
const engine::Reflect<UIVictory, UIMenu> reflectUIVictory{"UIVictory", [](auto& r) {
                                                            r.field("scoreCounter", &UIVictory::scoreCounter)
                                                                .field("levelCounter", &UIVictory::levelCounter)
                                                                .field("best", &UIVictory::best)
                                                                .operation("Continue", &UIVictory::Continue);
                                                          }};
}  // namespace
