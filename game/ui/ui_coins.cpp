/*
 * Keeps the coin counter on the saved total and flies pooled coins for each reward. Setup
 * subscribes to both events; a win goes to OnWinCurrency, which gives every coin its own start
 * delay and starts one PopCoin routine per coin. After its wait, PopCoin takes a coin from the
 * pool, places it and launches it, with a landing listener kept by instance id until the coin
 * arrives. onDestroy undoes both kinds of subscription.
 */
#include "game/ui/ui_coins.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/math/random.h"
#include "game/core/app_controller.h"
#include "game/core/core_controller.h"
#include "toolkit/pooling/pools_manager.h"
#include "toolkit/ui/ui_utils.h"

using VORN::OndraToolkit::UI::UIMoveToTarget;

void UICoins::Setup(AppController* app) {
  appController = app;
  // Cleared before the null test, so a repeated Setup does not subscribe twice and a null app
  // detaches the display.
  subscriptions_.Clear();
  if (!app) return;
  // Set up with the screens, before play: the most coins one reward flies wait in the pool.
  if (auto* manager = VORN::OndraToolkit::Pooling::PoolsManager::Instance().get(); manager && poppingCurrencyPrefab)
    if (auto* pooled = poppingCurrencyPrefab->getComponent<VORN::OndraToolkit::Pooling::PooledObject>())
      manager->Reserve(*pooled, kMaxFlyingCoins);
  if (coinsCounter) {
    coinsCounter->SetTargetValue(app->GetCurrencies());
    coinsCounter->Init(app->GetCurrencies());
  }
  subscriptions_.Add(*app, app->onCurrenciesChanged, [this] { RefreshCounter(); });
  if (CoreController* core = app->coreGame.get())
    subscriptions_.Add(*core, core->currenciesController.onWinCurrencies,
                       [this](std::int32_t count, engine::Transform* from) { OnWinCurrency(count, from); });
}

void UICoins::onDestroy() {
  subscriptions_.Clear();
  // These listeners capture this panel, and a coin may outlive it, so each must be removed while
  // the panel still exists.
  for (auto& [id, landing] : landingListeners_)
    if (landing.coin) landing.coin->onMoveDone.unsubscribe(landing.listener);
  landingListeners_.clear();
}

void UICoins::RefreshCounter() {
  if (coinsCounter && appController) coinsCounter->SetTargetValue(appController->GetCurrencies());
}

void UICoins::OnWinCurrency(std::int32_t count, engine::Transform* from) {
  count = std::min(count, kMaxFlyingCoins);
  AimAtIcon();
  float gap = minPoppinCoinDT;
  // The gap shrinks only for big rewards. With a 0.1 s gap and a 1 s group duration, 4 coins would
  // get 0.25 and are held to 0.1, while 20 coins get 0.05. The clamp needs a minPoppinCoinDT that
  // is not negative.
  if (count > 1) gap = std::clamp(maxPoppingCoinGroupDuration / static_cast<float>(count), 0.0f, minPoppinCoinDT);
  // The start point is taken now: the source may move or go away before its coins start.
  const glm::vec3 source = from ? from->position() : glm::vec3(0.0f);
  // The first coin leaves from the source itself; the later ones scatter around it.
  glm::vec3 offset(0.0f);
  const glm::vec3 d = maxPoppingCoinGroupDelta;
  for (std::int32_t i = 0; i < count; ++i) {
    const float now = engine::Time::time();
    // The queue time is shared by all rewards. At time 10 with a free queue and a gap of 0.05, the
    // first coin waits 0 and moves the queue to 10.05, so the second waits 0.05; a reward won
    // meanwhile lines up behind them.
    const float delay = now < nextPoppingCoinMinTime ? nextPoppingCoinMinTime - now : 0.0f;
    startRoutine(PopCoin(delay, source, offset));
    const float x = engine::Random::range(-d.x, d.x);
    const float y = engine::Random::range(-d.y, d.y);
    const float z = engine::Random::range(-d.z, d.z);
    offset = glm::vec3(x, y, z);
    nextPoppingCoinMinTime = now + delay + gap;
  }
  collectCoinSFX.Play(&transform());
}

void UICoins::AimAtIcon() {
  if (coinIcon && currencyTargetPos) currencyTargetPos->setPosition(coinIcon->transform().position());
}

// The parameters are taken by value because the routine outlasts the call that started it.
engine::Routine UICoins::PopCoin(float delay, glm::vec3 from, glm::vec3 offset) {
  co_await engine::waitSeconds(delay);
  UIMoveToTarget* coin =
      VORN::OndraToolkit::Pooling::PoolsManager::InstantiatePrefab(poppingCurrencyPrefab.get(), poppingCont.get());
  if (!coin) co_return;
  // A random slope into the curve's last key makes the coins approach the target along different
  // paths.
  if (!coin->xCurve.keys.empty()) {
    engine::CurveKey last = coin->xCurve.keys.back();
    last.inTangent = engine::Random::range(0.0f, 5.0f);
    coin->xCurve.setKey(coin->xCurve.keyCount() - 1, last);
  }
  if (auto* rect = coin->getComponent<engine::RectTransform>())
    VORN::OndraToolkit::UIUtils::AlignToWorldPosition(from + offset, rect);
  coin->target = currencyTargetPos;
  coin->gameObject().setActive(true);
  // Listens before the move starts, so that even a landing at once would be heard.
  ListenForLanding(*coin);
  coin->StartMove();
}

void UICoins::ListenForLanding(UIMoveToTarget& coin) {
  // A flight that ended without landing (its coin released early) leaves its listener
  // behind: drop it before the coin flies again.
  const int id = coin.instanceId();
  if (auto it = landingListeners_.find(id); it != landingListeners_.end())
    coin.onMoveDone.unsubscribe(it->second.listener);
  // Captures the id rather than the coin, and finds the coin again through its reference, which is
  // tested before use. The listener removes itself on landing, so a pooled coin does not gather
  // one more with every flight.
  const engine::Subscription listener = coin.onMoveDone.subscribe([this, id] {
    auto it = landingListeners_.find(id);
    if (it == landingListeners_.end()) return;
    if (it->second.coin) it->second.coin->onMoveDone.unsubscribe(it->second.listener);
    landingListeners_.erase(it);
    collectCoinDoneSFX.Play(&transform());
  });
  landingListeners_[id] = Landing{engine::Ref<UIMoveToTarget>(&coin), listener};
}

namespace {
const engine::Reflect<UICoins, engine::Component> reflectUICoins{
    "UICoins", [](auto& r) {
      r.field("coinsCounter", &UICoins::coinsCounter)
          .field("poppingCurrencyPrefab", &UICoins::poppingCurrencyPrefab)
          .field("currencyTargetPos", &UICoins::currencyTargetPos)
          .field("coinIcon", &UICoins::coinIcon)
          .field("poppingCont", &UICoins::poppingCont)
          .field("minPoppinCoinDT", &UICoins::minPoppinCoinDT)
          .field("maxPoppingCoinGroupDuration", &UICoins::maxPoppingCoinGroupDuration)
          .field("maxPoppingCoinGroupDelta", &UICoins::maxPoppingCoinGroupDelta)
          .field("collectCoinSFX", &UICoins::collectCoinSFX)
          .field("collectCoinDoneSFX", &UICoins::collectCoinDoneSFX);
    }};
}  // namespace
