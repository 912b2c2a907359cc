/*
 * Presents the result of a cleared level and leads on to the next one. Show fills the screen from
 * the AppController and its core game, starting the score and coin counters at 0 so that they
 * count up. Coins won while the screen is open arrive through the onWinCurrencies subscription
 * made in OnSetup, which raises the coin target again. MultiplyCoins and Continue hand a callback
 * to the service facade and finish their work when it answers, so those callbacks hold checked
 * references instead of this.
 */
#include "game/ui/ui_victory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "game/core/app_controller.h"
#include "game/core/core_controller.h"
#include "game/core/score_controller.h"
#include "game/meta/coin_rewards.h"
#include "services/facade/meta_pellix.h"
#include "toolkit/localization/localization_manager.h"

namespace {
CoreController* coreOf(const AppController* app) { return app ? app->coreGame.get() : nullptr; }
}  // namespace

void UIVictory::OnSetup() {
  // A repeated setup replaces the subscription instead of adding a second one.
  subscriptions_.Clear();
  CoreController* core = coreOf(appController.get());
  if (!core) return;
  // The event's amount is ignored: RefreshCoins reads the level's total, so a repeated or missed
  // event cannot make the counter drift.
  subscriptions_.Add(*core, core->currenciesController.onWinCurrencies,
                     [this](std::int32_t, engine::Transform*) { RefreshCoins(); });
}

void UIVictory::onDestroy() { subscriptions_.Clear(); }

void UIVictory::RefreshCoins() {
  const CoreController* core = coreOf(appController.get());
  // Wins during play are skipped while the screen is hidden; Show reads the total itself when it
  // opens.
  if (coinsCounter && core && gameObject().activeInHierarchy())
    coinsCounter->SetTargetValue(core->currenciesController.CurrenciesWon());
}

std::string UIVictory::FormatTime(double seconds) {
  // Rounded before it is split, so the seconds can never read 60: 59.6 gives 60 and then "1:00",
  // 65.4 gives "1:05". Negative times count as 0.
  const long total = std::lround(std::max(0.0, seconds));
  const long rest = total % 60;
  return std::to_string(total / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

void UIVictory::ShowStats() {
  const CoreController* core = coreOf(appController.get());
  if (!core) return;
  const LevelStats& stats = core->levelStats;
  // Without a level definition there are no thresholds, so no star is shown.
  const int won = core->def ? stats.Stars(core->def->stars) : 0;
  // Slots past the number won are switched off too, which clears the stars of an earlier level.
  // With 2 won, slots 0 and 1 are on and the rest off.
  for (std::size_t i = 0; i < stars.size(); ++i)
    if (stars[i]) stars[i]->setActive(static_cast<int>(i) < won);
  const auto locales = VORN::OndraToolkit::Localization::LocalizationManager::Instance();
  // Falls back to the bare value when there is no localization manager.
  const auto show = [&locales](TextWrapper* text, const char* key, const std::string& value) {
    if (text) text->SetText(locales ? locales->LocalizeFormat(key, value) : value);
  };
  show(killsText.get(), "KILLS_FORMAT", std::to_string(stats.kills));
  // Accuracy is a fraction, shown as a whole percentage: 0.456 becomes 46.
  show(accuracyText.get(), "ACCURACY_FORMAT", std::to_string(std::lround(100.0f * stats.Accuracy())));
  show(timeText.get(), "TIME_FORMAT", FormatTime(stats.playTime));
}

void UIVictory::Show() {
  UIMenu::Show();
  ShowStats();
  AppController* app = appController.get();
  CoreController* core = app ? app->coreGame.get() : nullptr;
  // A missing core game or score controller counts as a score of 0.
  const std::int64_t score = core && core->scoreController ? core->scoreController->Score() : 0;
  if (scoreCounter) {
    scoreCounter->Init(0);
    scoreCounter->SetTargetValue(score);
  }
  if (!app) return;
  // The saved index has already moved past the cleared level: it is that level's number.
  if (levelCounter) levelCounter->Init(app->GetPlayerLevel());
  if (best) best->setActive(score >= app->GetBestScore());
  if (coinsCounter) {
    coinsCounter->Init(0);
    if (core) coinsCounter->SetTargetValue(core->currenciesController.CurrenciesWon());
  }
  auto pellix = VORN::MetaPellix::Instance();
  const int multiplier = core ? core->currenciesController.Def().currencyMultiplier : 0;
  // The test of the multiplier also covers a missing core game, for which it is 0; a factor of 1
  // would offer nothing.
  const bool offer = core && multiplier > 1 && !core->currenciesController.CurrenciesMultiplied() && pellix &&
                     pellix->IsRewardedVideoAvailable();
  if (multiplyCont) multiplyCont->setActive(offer);
  if (!multiplyText) return;
  if (auto locales = VORN::OndraToolkit::Localization::LocalizationManager::Instance())
    multiplyText->SetText(locales->LocalizeFormat("MULTIPLY_FORMAT", multiplier));
  else
    multiplyText->SetText("x" + std::to_string(multiplier));
}

void UIVictory::MultiplyCoins() {
  auto pellix = VORN::MetaPellix::Instance();
  // The control's own active state is the record of an open offer, so a tap after the offer has
  // ended requests no video.
  if (!pellix || !multiplyCont || !multiplyCont->activeSelf()) return;
  pellix->ShowRewardedVideo(
      [self = engine::Ref<UIVictory>(this), app = appController](bool watched) {
        // Before the check of the result, so that an unwatched video closes the offer as well.
        if (self) self->EndMultiplyOffer();
        CoreController* core = coreOf(app.get());
        if (!watched || !core) return;
        // The extra coins fly from where the level's own coins came from.
        engine::Scene* scene = core->scene();
        CoinRewards* rewards = scene ? scene->findObjectOfType<CoinRewards>() : nullptr;
        // Without a CoinRewards object the coins are still multiplied, just with no place to fly
        // from.
        core->currenciesController.MultiplyCurrencies(rewards ? &rewards->transform() : nullptr);
      },
      "MultiplyCoins");
}

void UIVictory::EndMultiplyOffer() {
  if (multiplyCont) multiplyCont->setActive(false);
}

void UIVictory::Continue() {
  AppController* app = appController.get();
  if (!app) return;
  if (app->coreGame) app->coreGame->ReviveDone = false;
  // Used both as the interstitial's callback and directly when there is no facade, so the player
  // can leave either way. The two references are checked separately: the application still quits
  // the level if this screen no longer exists.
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
                                                                .field("coinsCounter", &UIVictory::coinsCounter)
                                                                .field("multiplyCont", &UIVictory::multiplyCont)
                                                                .field("multiplyText", &UIVictory::multiplyText)
                                                                .field("killsText", &UIVictory::killsText)
                                                                .field("accuracyText", &UIVictory::accuracyText)
                                                                .field("timeText", &UIVictory::timeText)
                                                                .field("stars", &UIVictory::stars)
                                                                .operation("Continue", &UIVictory::Continue)
                                                                .operation("MultiplyCoins", &UIVictory::MultiplyCoins);
                                                          }};
}  // namespace
