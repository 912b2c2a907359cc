#pragma once
// The HUD's coin display: a counter kept in step with the saved coin total, and, for every
// coin won, a small coin flying from where it was won to the counter. Each reward's coins
// start one after another (closer together for big rewards, so a reward takes at most
// maxPoppingCoinGroupDuration), and successive rewards queue up behind each other. The
// flights are decoration: the counter follows the saved total on its own timing.

#include <cstdint>
#include <unordered_map>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/event_subscriptions.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "toolkit/audio/sfx.h"
#include "toolkit/ui/counters/ui_incrementable_counter.h"
#include "toolkit/ui/ui_move_to_target.h"

class AppController;

class UICoins : public engine::Component {
 public:
  // Authored.
  engine::Ref<VORN::OndraToolkit::UI::UIIncrementableCounter> coinsCounter;
  engine::Ref<VORN::OndraToolkit::UI::UIMoveToTarget> poppingCurrencyPrefab;
  engine::Ref<engine::RectTransform> currencyTargetPos;
  // May be empty; when set, the coins fly to wherever it is (the pill follows its digits).
  engine::Ref<engine::RectTransform> coinIcon;
  engine::Ref<engine::Transform> poppingCont;
  float minPoppinCoinDT = 0;              // seconds
  float maxPoppingCoinGroupDuration = 0;  // seconds
  glm::vec3 maxPoppingCoinGroupDelta{0.0f};
  VORN::OndraToolkit::SFX collectCoinSFX;      // may be empty
  VORN::OndraToolkit::SFX collectCoinDoneSFX;  // may be empty

  engine::Ref<AppController> appController;
  float nextPoppingCoinMinTime = 0;  // game time

  void Setup(AppController* app);
  // At most this many coins fly for one reward: a large reward would otherwise grow the
  // coin pool (and a frame's work) with every coin of it. The counter shows the full amount.
  static constexpr std::int32_t kMaxFlyingCoins = 20;

  void OnWinCurrency(std::int32_t count, engine::Transform* from);

  void onDestroy() override;

 private:
  void RefreshCounter();
  void AimAtIcon();
  engine::Routine PopCoin(float delay, glm::vec3 from, glm::vec3 offset);
  // Plays the landing sound when this flight of the coin ends, and only then.
  void ListenForLanding(VORN::OndraToolkit::UI::UIMoveToTarget& coin);

  engine::EventSubscriptions subscriptions_;
  struct Landing {
    engine::Ref<VORN::OndraToolkit::UI::UIMoveToTarget> coin;
    engine::Subscription listener = 0;
  };
  // Per coin (instance id): the landing listener of its current flight.
  std::unordered_map<int, Landing> landingListeners_;
};
