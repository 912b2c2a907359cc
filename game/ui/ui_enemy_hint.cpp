/*
 * Turns the meetings that EnemyHint announces into texts shown one at a time. OnMet only queues an
 * id and a key; update takes the front entry once play is on and no text is up, and Show marks it
 * as seen in the saved inventory. An empty shownKey_ is read as nothing showing. Hide clears that
 * but leaves the queue alone, so entries still waiting outlast the end of a game.
 */
#include "game/ui/ui_enemy_hint.h"

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/core/app_controller.h"
#include "game/core/core_controller.h"
#include "game/saved_data/saved_data_controller.h"
#include "game/swarm/enemy_hint.h"
#include "game/ui/in_play.h"

void UIEnemyHint::awake() {
  if (!appController && scene()) appController = scene()->findObjectOfType<AppController>(true);
  engine::Ref<UIEnemyHint> self(this);
  if (scene())
    metSub_ = EnemyHint::Met(*scene()).subscribe([self](EnemyHint* met) {
      if (self && met) self->OnMet(met->hintId, met->hintKey);
    });
  if (CoreController* core = appController ? appController->coreGame.get() : nullptr) {
    subscriptions_.Add(*core, core->onGameOver, [this] { Hide(); });
    subscriptions_.Add(*core, core->onGameWon, [this] { Hide(); });
  }
  Hide();
}

void UIEnemyHint::onDestroy() {
  // This subscription belongs to the scene's event and is not held by subscriptions_, so it is
  // handed back separately.
  if (scene() && metSub_) EnemyHint::Met(*scene()).unsubscribe(metSub_);
  subscriptions_.Clear();
}

bool UIEnemyHint::Seen(const std::string& hintId) const {
  SavedDataController* data = appController ? appController->savedDataController.get() : nullptr;
  // Without saved data every hint counts as seen. Nothing is queued then, and Show, which
  // dereferences the controller unchecked, is not reached.
  return !data || data->SavedData().inventory.GetCount(SavedDataInventory::HintKey(hintId)) > 0;
}

void UIEnemyHint::OnMet(const std::string& hintId, const std::string& hintKey) {
  if (hintId.empty() || Seen(hintId)) return;
  for (const auto& queued : queued_)
    if (queued.first == hintId) return;
  queued_.emplace_back(hintId, hintKey);
}

void UIEnemyHint::Show(const std::string& hintId, const std::string& hintKey) {
  SavedDataController& data = *appController->savedDataController;
  data.SavedData().inventory.SetCount(SavedDataInventory::HintKey(hintId), 1);
  data.SaveData();
  shownKey_ = hintKey;
  if (text) text->ChangeKey(hintKey);
  if (hint) {
    // Off, then on, so the object is activated afresh even if it was already active.
    hint->setActive(false);
    hint->setActive(true);
  }
  hideAt_ = engine::Time::unscaledTime() + showDuration;
}

void UIEnemyHint::update() {
  if (!shownKey_.empty() && engine::Time::unscaledTime() > hideAt_) Hide();
  const CoreController* core = appController ? appController->coreGame.get() : nullptr;
  // The line above may just have cleared shownKey_, so the next queued hint can follow in the same
  // update.
  if (!shownKey_.empty() || queued_.empty() || !core || !InPlay(*core)) return;
  const auto [id, key] = queued_.front();
  queued_.erase(queued_.begin());
  if (!Seen(id)) Show(id, key);
}

void UIEnemyHint::Hide() {
  shownKey_.clear();
  if (hint) hint->setActive(false);
}

namespace {
const engine::Reflect<UIEnemyHint, engine::Component> reflectUIEnemyHint{
    "UIEnemyHint", [](auto& r) {
      r.field("appController", &UIEnemyHint::appController)
          .field("hint", &UIEnemyHint::hint)
          .field("text", &UIEnemyHint::text)
          .field("showDuration", &UIEnemyHint::showDuration, engine::FieldRule::NonNegative);
    }};
}  // namespace
