// The HUD's coin counter with the coins flying from the pool, and the debug panel opened
// through its guarded toggle, playing one section template as a level.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/core/core_def.h"
#include "game/core/section.h"
#include "game/ui/ui_coins.h"
#include "game/ui/ui_hud.h"
#include "tests/game/ui/ui_screens_fixture.h"
#include "toolkit/app_utils/version_data.h"
#include "toolkit/app_utils/version_utils.h"
#include "toolkit/pooling/pools_manager.h"
#include "toolkit/ui/debug/ui_debug_toggle.h"

namespace {

using VORN::OndraToolkit::Pooling::PoolsManager;

// Counts direct children by their own active flag, whatever the state of their parents. Applied to
// the coins' container it gives the number in flight, as coins that have landed are no longer
// active there.
int activeChildren(const engine::Transform& parent) {
  int n = 0;
  for (const engine::Transform* child : parent.children()) n += child->gameObject().activeSelf() ? 1 : 0;
  return n;
}

TEST_F(UIScreensTest, WonCoinsFlyFromThePoolWhileTheCounterCountsToTheSavedTotal) {
  load();
  launchAndStart();
  UICoins& coins = *root->hud->uiCoins;
  engine::GameObject* source = create("Reward");
  source->transform().setPosition({0, 1, 6});

  core->currenciesController.WinCurrency(3, &source->transform());
  // The balance and the counter's target change at once, before a coin has moved; the number on
  // screen catches up while the frames below run.
  EXPECT_EQ(app->GetCurrencies(), 3);
  EXPECT_EQ(coins.coinsCounter->targetValue, 3);
  int flying = 0;
  for (int frame = 0; frame < 90; ++frame) {
    step();
    // Keeps the peak over all frames, since coins start at different times and a single look could
    // miss the moment when all three are in the air.
    flying = std::max(flying, activeChildren(*coins.poppingCont));
  }
  EXPECT_EQ(flying, 3) << "one coin per coin won, started one after another";
  EXPECT_EQ(activeChildren(*coins.poppingCont), 0) << "every coin landed";
  // The pool is found by the instance id of the coin prefab, and at() throws if no coin ever went
  // through it. The reference stays in use below, so the later checks see the same pool after
  // further rewards.
  const auto& pool = PoolsManager::Instance()->pools.at(coins.poppingCurrencyPrefab->gameObject().instanceId());
  EXPECT_EQ(pool.freeObjects.size(), 3u) << "landed coins go back to their pool";
  EXPECT_EQ(coins.coinsCounter->currentValue(), 3);
  EXPECT_EQ(shown("Screens/HUD/Coins/Count"), "3");

  // A second reward reuses the pooled coins.
  core->currenciesController.WinCurrency(2, &source->transform());
  stepFor(1.5);
  // Still three: the two coins of this reward came from the pool and went back, and no fourth was
  // created.
  EXPECT_EQ(pool.freeObjects.size(), 3u);
  EXPECT_EQ(shown("Screens/HUD/Coins/Count"), "5");

  // A large reward flies a bounded number of coins; the counter still counts all of it.
  core->currenciesController.WinCurrency(500, &source->transform());
  // Reset, or the peak of the first reward would carry over into this one.
  flying = 0;
  for (int frame = 0; frame < 150; ++frame) {
    step();
    flying = std::max(flying, activeChildren(*coins.poppingCont));
  }
  EXPECT_GT(flying, 3);
  // With all coins back, the free objects are every coin the pool has made, so their number also
  // bounds how many flew at once.
  EXPECT_LE(pool.freeObjects.size(), static_cast<std::size_t>(UICoins::kMaxFlyingCoins));
  EXPECT_EQ(activeChildren(*coins.poppingCont), 0) << "every coin landed";
  // The balance holds all three rewards, 3 + 2 + 500, although far fewer coins flew.
  EXPECT_EQ(app->GetCurrencies(), 505);
}

TEST_F(UIScreensTest, DebugPanelOpensWithThePasswordAndPlaysOneSectionTemplateAsALevel) {
  load();
  step(2);
  for (int i = 0; i < 4; ++i) tap("Debug/DebugToggle");
  ASSERT_TRUE(ui("Debug/Panel/Password").activeSelf());
  EXPECT_FALSE(ui("Debug/Panel/Content").activeSelf());
  const auto* toggle = ui("Debug").getComponent<VORN::OndraToolkit::UI::UIDebugToggle>();
  ASSERT_FALSE(toggle->password.empty()) << "the password comes with the content";
  // The password is read from the toggle itself, so the test keeps working when the content
  // changes it.
  ui("Debug/Panel/Password/Input").getComponent<engine::InputField>()->setText(toggle->password);
  tap("Debug/Panel/Password/Submit");
  ASSERT_TRUE(ui("Debug/Panel/Content").activeSelf());
  EXPECT_EQ(shown("Debug/Panel/Content/Infos"),
            "Version : " + VORN::OndraToolkit::VersionUtils::GetVersionData()->GetFullDebugVersion());

  tap("Debug/Panel/Content/Levels");
  const engine::Transform& list = ui("Debug/Panel/Content/LevelsMenu/List").transform();
  const auto& sections = core->def->sections;
  // The list has one entry more than there are sections, because entry 0 stands for the default
  // levels. The section at index i is therefore at entry i + 1.
  ASSERT_EQ(list.children().size(), sections.size() + 1);
  const auto label = [&](std::size_t i) {
    return list.children()[i]->gameObject().getComponentInChildren<engine::RichText>(true)->text;
  };
  EXPECT_EQ(label(0), "DEFAULT LEVELS");
  EXPECT_EQ(label(1), sections.front()->gameObject().name());

  tap(list.children()[1]->gameObject());
  EXPECT_TRUE(open(mainMenu));
  EXPECT_FALSE(ui("Debug/Panel/Content/LevelsMenu").activeSelf()) << "the return to the menu closes the list";
  // The forced level has three parts, and the chosen section is the middle one, at index 1.
  ASSERT_EQ(core->CurrentLevelPrefabs().size(), 3u);
  EXPECT_TRUE(core->CurrentLevelPrefabs()[1] == sections.front().get());
  EXPECT_TRUE(core->debugForcedLevel.empty()) << "used once";

  tap("Debug/Panel/Content/Levels");
  // Entry 0 goes back to the normal levels, so the number of prefabs comes from the first level's
  // own definition again.
  tap(ui("Debug/Panel/Content/LevelsMenu/List").transform().children()[0]->gameObject());
  EXPECT_EQ(core->CurrentLevelPrefabs().size(), static_cast<std::size_t>(core->def->levels.front().sectionCount));
}

TEST_F(UIScreensTest, HideUIFadesTheGameUIButNotTheDebugPanel) {
  load();
  step(2);
  openDebugPanel();
  const engine::GameObject& knob = ui("Debug/Panel/Content/HideUI/On");
  // The group on the root fades what lies beneath it, since a child's visible alpha takes in that
  // of its parents. The panel's objects keep an inherited alpha of 1, so this group does not reach
  // them.
  const engine::CanvasGroup* whole = root->getComponent<engine::CanvasGroup>();
  tap("Debug/Panel/Content/HideUI");
  EXPECT_EQ(whole->alpha, 0.0f);
  EXPECT_EQ(engine::inheritedAlpha(ui("Screens/MainMenu/Play")), 0.0f) << "the game UI is hidden";
  EXPECT_EQ(engine::inheritedAlpha(knob), 1.0f) << "the switch stays in sight to bring it back";
  EXPECT_EQ(engine::inheritedAlpha(ui("Debug/Panel/Content/ResetData")), 1.0f);
  // The same control switches back, which is possible because it stayed visible.
  tap("Debug/Panel/Content/HideUI");
  EXPECT_EQ(whole->alpha, 1.0f);
}

TEST_F(UIScreensTest, DebugEndOfSectionActsOnlyDuringPlay) {
  load();
  step(2);
  openDebugPanel();
  tap("Debug/Panel/Content/WinSection");
  // Two seconds give a wrongly accepted win time to change the state or close the menu before the
  // checks.
  stepFor(2);
  EXPECT_TRUE(inState(core->GS_WARMUP)) << "no play behind the menu";
  EXPECT_TRUE(open(mainMenu));
}

}  // namespace
