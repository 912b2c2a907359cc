/*
 * Deaths and rewards meet in this object's transform: each fallen enemy moves it, and Win passes
 * it on as the place the coins come from. Section and win events only work out an amount. The
 * position therefore has to be set before a reward is paid, and it stays until the next death or
 * debug call.
 */
#include "game/meta/coin_rewards.h"

#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "game/combat/player.h"
#include "game/core/core_controller.h"
#include "game/core/core_def.h"
#include "game/swarm/swarm_elem.h"
#include "game/swarm/swarm_manager.h"

namespace {
constexpr float kDebugDistance = 8.0f;  // world units in front of the player
}  // namespace

void CoinRewards::awake() {
  // There is no search of the scene here: without an authored coreGame nothing is subscribed and
  // play earns no coins.
  CoreController* core = coreGame.get();
  if (!core) return;
  subscriptions_.Add(*core, core->onSectionCompleted, [this] { OnSectionCompleted(); });
  subscriptions_.Add(*core, core->onGameWon, [this] { OnGameWon(); });
  // Read once, so the core must have its swarmManager by now for enemies to move the coin source.
  if (SwarmManager* swarm = core->swarmManager.get())
    subscriptions_.Add(*swarm, swarm->onHitElem, [this](SwarmElem* elem) { OnElemDied(elem); });
}

void CoinRewards::onDestroy() { subscriptions_.Clear(); }

void CoinRewards::OnElemDied(SwarmElem* elem) {
  // The position is copied and the element not kept, so the element may be gone when the coins are
  // won.
  if (elem) transform().setPosition(elem->transform().position());
}

void CoinRewards::OnSectionCompleted() {
  if (const CoreController* core = coreGame.get()) Win(core->currenciesController.Def().sectionCleared);
}

void CoinRewards::OnGameWon() {
  if (const CoreController* core = coreGame.get())
    Win(core->currenciesController.LevelWinCurrencies(core->CurrentLevelIdx()));
}

void CoinRewards::Win(int count) {
  CoreController* core = coreGame.get();
  // An amount of zero or less is dropped before it reaches the currencies controller.
  if (!core || count <= 0) return;
  core->currenciesController.WinCurrency(count, &transform());
}

void CoinRewards::DebugWinCoins() {
  CoreController* core = coreGame.get();
  if (!core) return;
  // Without a player the coins are still won, from wherever the transform was last put.
  if (const Player* player = core->CurrentPlayer()) {
    const engine::Transform& eye = player->transform();
    transform().setPosition(eye.position() + eye.forward() * kDebugDistance);
  }
  Win(debugCoins);
}

namespace {
const engine::Reflect<CoinRewards, engine::Component> reflectCoinRewards{
    "CoinRewards", [](auto& r) {
      r.field("coreGame", &CoinRewards::coreGame)
          .field("debugCoins", &CoinRewards::debugCoins)
          .operation("DebugWinCoins", &CoinRewards::DebugWinCoins);
    }};
}  // namespace
