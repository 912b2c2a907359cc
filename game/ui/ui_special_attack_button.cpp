/*
 * Mirrors the current player's special attack charge on a button. Every update asks Charge() and
 * turns the answer into visibility, ring fill and ready state; Fire asks the same method again on
 * a tap, so both follow one rule for what counts as play. A null charge hides the control and
 * makes a tap do nothing.
 */
#include "game/ui/ui_special_attack_button.h"

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "game/combat/player.h"
#include "game/combat/special_attack_charge.h"
#include "game/core/core_controller.h"
#include "game/ui/in_play.h"

void UISpecialAttackButton::awake() {
  if (!coreController && scene()) coreController = scene()->findObjectOfType<CoreController>(true);
  if (control) control->setActive(false);
  if (screenFlash) screenFlash->setActive(false);
}

SpecialAttackCharge* UISpecialAttackButton::Charge() const {
  const CoreController* core = coreController.get();
  if (!core || !InPlay(*core)) return nullptr;
  Player* player = core->CurrentPlayer();
  return player ? player->getComponent<SpecialAttackCharge>() : nullptr;
}

void UISpecialAttackButton::Fire() {
  SpecialAttackCharge* charge = Charge();
  if (!charge || !charge->TryFire() || !screenFlash) return;
  // Off and then on: setting an object active that is already active from an earlier volley would
  // not enable it again.
  screenFlash->setActive(false);
  screenFlash->setActive(true);
}

void UISpecialAttackButton::update() {
  const SpecialAttackCharge* charge = Charge();
  // Compared first, so that setActive is called on a change and not in every frame.
  if (control && control->activeSelf() != (charge != nullptr)) control->setActive(charge != nullptr);
  if (!charge) return;
  const bool ready = charge->Ready();
  if (ring) ring->setFillAmount(charge->Charge());
  if (readyMark && readyMark->activeSelf() != ready) readyMark->setActive(ready);
  if (button) button->setInteractable(ready);
}

namespace {
const engine::Reflect<UISpecialAttackButton, engine::Component> reflectUISpecialAttackButton{
    "UISpecialAttackButton", [](auto& r) {
      r.field("coreController", &UISpecialAttackButton::coreController)
          .field("control", &UISpecialAttackButton::control)
          .field("button", &UISpecialAttackButton::button)
          .field("ring", &UISpecialAttackButton::ring)
          .field("readyMark", &UISpecialAttackButton::readyMark)
          .field("screenFlash", &UISpecialAttackButton::screenFlash)
          .operation("Fire", &UISpecialAttackButton::Fire);
    }};
}  // namespace
