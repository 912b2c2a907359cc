/*
 * Looks up the scene's current boss afresh every frame and keeps no pointer to it, so a boss that
 * goes away simply hides the bar. Fill and label are touched only while the bar is shown.
 */
#include "game/ui/ui_boss_bar.h"

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "game/boss/boss.h"
#include "game/ui/in_play.h"

void UIBossBar::awake() {
  // An authored controller wins over the search; with neither, the bar stays hidden.
  if (!coreController && scene()) coreController = scene()->findObjectOfType<CoreController>(true);
  if (bar) bar->setActive(false);
}

void UIBossBar::update() {
  const Boss* boss = Boss::Current(scene());
  const bool shown = boss && boss->CurrentPhase() != Boss::Phase::Dead && boss->isActiveAndEnabled() &&
                     coreController && InPlay(*coreController);
  // Switches the object only when its state differs from the wanted one.
  if (bar && bar->activeSelf() != shown) bar->setActive(shown);
  if (!shown) return;
  if (fill) fill->setFillAmount(boss->Health());
  // The key is remembered while the bar is hidden, so the label changes only for a boss with
  // another key.
  if (label && shownKey_ != boss->nameKey) {
    shownKey_ = boss->nameKey;
    label->ChangeKey(shownKey_);
  }
}

namespace {
const engine::Reflect<UIBossBar, engine::Component> reflectUIBossBar{"UIBossBar", [](auto& r) {
                                                                       r.field("coreController",
                                                                               &UIBossBar::coreController)
                                                                           .field("bar", &UIBossBar::bar)
                                                                           .field("fill", &UIBossBar::fill)
                                                                           .field("label", &UIBossBar::label);
                                                                     }};
}  // namespace
