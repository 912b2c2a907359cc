// The special attack in the player's hand: kills fill the charge (faster with the upgrade),
// the HUD button shows the ring and fires only when full, a volley spends the charge and
// flashes the screen, and a press with nothing ahead spends nothing.
#include <vector>

#include "game/combat/hit_target.h"
#include "game/combat/player.h"
#include "game/combat/special_attack_bullet.h"
#include "game/combat/special_attack_charge.h"
#include "game/meta/upgrades_controller.h"
#include "game/saved_data/saved_data_controller.h"
#include "game/ui/ui_special_attack_button.h"
#include "tests/game/scenario/game_scene_fixture.h"

namespace {

// Follows one charge from empty to spent, calling Fire directly at each stage so that the refusals
// are tested apart from the button's interactable state.
TEST_F(GameSceneTest, KillsChargeTheSpecialAttackWhichTheHudButtonFires) {
  step();
  core->Go();
  step();
  Player* player = core->CurrentPlayer();
  auto* charge = player->getComponent<SpecialAttackCharge>();
  auto* ui = scene->findObjectOfType<UISpecialAttackButton>(true);
  ASSERT_TRUE(charge && ui);
  EXPECT_TRUE(ui->control->activeSelf()) << "shown during play";
  EXPECT_FLOAT_EQ(charge->Charge(), 0.0f);

  // Real kills fill it: one of the section's elements.
  HitTarget* first = nearestDangerousTarget();
  ASSERT_TRUE(first);
  first->KillNow();
  EXPECT_FLOAT_EQ(charge->Charge(), 1.0f / static_cast<float>(charge->killsToCharge));
  // Stops one kill short of full, counting the real kill above: with killsToCharge at 10, the loop
  // adds 8 for a total of 9 and a charge of 0.9.
  for (int i = 1; i < charge->killsToCharge - 1; ++i) charge->AddKill();
  // The HUD is compared only after a frame, which gives it time to pick up the new charge.
  step();
  EXPECT_FALSE(charge->Ready());
  EXPECT_FALSE(ui->button->interactable);
  EXPECT_FLOAT_EQ(ui->ring->fillAmount, charge->Charge());
  ui->Fire();
  EXPECT_TRUE(scene->findObjectOfType<SpecialAttackBullet>() == nullptr) << "not charged: nothing fires";

  charge->AddKill();
  step();
  EXPECT_TRUE(charge->Ready());
  EXPECT_TRUE(ui->button->interactable);
  EXPECT_TRUE(ui->readyMark->activeSelf());

  // Facing away from every enemy, a press spends nothing.
  HitTarget* target = nearestDangerousTarget();
  ASSERT_TRUE(target);
  // Looks at the target's mirror image through the player: with the player at the origin and the
  // target at z = 5, the point is z = -5.
  player->transform().lookAt(2.0f * player->transform().position() - target->transform().position());
  ui->Fire();
  EXPECT_TRUE(charge->Ready());
  EXPECT_FALSE(ui->screenFlash->activeSelf());

  player->transform().lookAt(target->transform().position());
  ui->Fire();
  std::vector<SpecialAttackBullet*> bullets;
  scene->findObjectsOfType(bullets);
  EXPECT_FALSE(bullets.empty());
  EXPECT_FLOAT_EQ(charge->Charge(), 0.0f);
  EXPECT_TRUE(ui->screenFlash->activeSelf());

  core->GameStateMachine.SetState(&core->GS_GAME_OVER);
  step();
  EXPECT_FALSE(ui->control->activeSelf()) << "hidden off play";
  EXPECT_EQ(problems(), "");
}

TEST_F(GameSceneTest, TheChargeSpeedUpgradeIsBoughtAndFillsTheChargeFaster) {
  auto* upgrades = scene->findObjectOfType<UpgradesController>(true);
  ASSERT_TRUE(upgrades);
  const UpgradeDef* upgrade = upgrades->Find("specialCharge");
  ASSERT_TRUE(upgrade);
  EXPECT_EQ(upgrade->effect, UpgradeEffect::SPECIAL_CHARGE);
  // Enough currency for both purchases below, so that a refusal cannot come from the price.
  app->savedDataController->SavedData().inventory.SetCount(SavedDataTUType::CURRENCY, 10000);
  ASSERT_TRUE(upgrades->Buy("specialCharge"));
  ASSERT_TRUE(upgrades->Buy("specialCharge"));
  step();
  // The upgrade is bought before this warm-up and the player fetched after it, so the charge read
  // below belongs to a level prepared with both upgrade levels.
  core->Warmup(0);
  step();
  auto* charge = core->CurrentPlayer()->getComponent<SpecialAttackCharge>();
  // Two levels bought: an effectPerLevel of 0.25 would give a scale of 1.5, and with 10 kills to
  // charge, one kill would add 0.15.
  const float scale = 1.0f + 2.0f * upgrade->effectPerLevel;
  EXPECT_FLOAT_EQ(charge->chargeSpeedScale, scale);
  charge->AddKill();
  EXPECT_FLOAT_EQ(charge->Charge(), scale / static_cast<float>(charge->killsToCharge));
  // The level is capped, so with 5 levels of 0.1 each, asking for level 8 still gives 1.5.
  EXPECT_FLOAT_EQ(upgrade->ChargeScale(upgrade->MaxLevel() + 3), 1.0f + upgrade->MaxLevel() * upgrade->effectPerLevel)
      << "no effect past the top level";
}

}  // namespace
