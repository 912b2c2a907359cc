// Coins and upgrades on the shipped scene over a fresh data folder: what a won level banks,
// the victory screen's multiply offer through the simulated rewarded advert, purchases on
// the main menu and what they do to the weapons, and saves from before the upgrades.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/system/file_io.h"
#include "game/combat/player.h"
#include "game/combat/weapon.h"
#include "game/core/core_def.h"
#include "game/meta/upgrades_controller.h"
#include "game/meta/upgrades_owned.h"
#include "game/saved_data/saved_data_controller.h"
#include "tests/game/ui/ui_screens_fixture.h"

namespace {

class CoinsAndUpgradesTest : public UIScreensTest {
 protected:
  SavedDataController& saved() const { return *app->savedDataController; }
  UpgradesController& upgrades() const { return *scene->findObjectOfType<UpgradesController>(true); }
  std::filesystem::path file() const { return data.path() / "save.json"; }
  std::string fileText() const { return engine::readFile(file()).value_or("<missing>"); }
  // A count as the file on disk holds it (0 when the key is not there).
  std::int64_t savedCount(int type, const std::string& id) const {
    const auto json = nlohmann::json::parse(fileText());
    const auto& keys = json["inventory"]["keys"];
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i]["type"] == type && keys[i]["id"] == id) return json["inventory"]["values"][i].get<std::int64_t>();
    return 0;
  }
  // The coins a won level earns as authored: every section cleared, then the win.
  std::int64_t authoredCoins(std::int64_t levelIdx) const {
    const CoreDef& def = *core->def;
    return static_cast<std::int64_t>(SectionsOfLevel(def, levelIdx)) * def.currencies.sectionCleared +
           core->currenciesController.LevelWinCurrencies(levelIdx);
  }
  void setCoins(std::int64_t coins) {
    saved().SavedData().inventory.SetCount(SavedDataTUType::CURRENCY, coins);
    saved().SaveData();
  }
  // Waits for the victory screen's coin counter to finish counting.
  std::string coinsShown() {
    stepFor(1.5);
    return shown("Screens/Victory/Coins/Count");
  }
};

TEST_F(CoinsAndUpgradesTest, AWonLevelBanksItsAuthoredCoinsOnceAndTheVictoryScreenShowsThem) {
  load();
  const std::int64_t expected = authoredCoins(0);
  ASSERT_GT(expected, 0) << "level 1 earns nothing";
  launchAndStart();
  winLevel();
  ASSERT_TRUE(open(victory));
  EXPECT_EQ(core->currenciesController.CurrenciesWon(), expected);
  EXPECT_EQ(app->GetCurrencies(), expected);
  EXPECT_EQ(savedCount(0, ""), expected);
  EXPECT_EQ(coinsShown(), "+" + std::to_string(expected));

  // Leaving and the next warm-up add nothing more.
  victory->Continue();
  ASSERT_TRUE(stepUntil([&] { return open(mainMenu); }, 3));
  EXPECT_EQ(app->GetCurrencies(), expected);
  EXPECT_EQ(savedCount(0, ""), expected);
  EXPECT_EQ(core->currenciesController.CurrenciesWon(), 0);
}

TEST_F(CoinsAndUpgradesTest, AWatchedAdvertMultipliesTheWonCoinsExactlyOnce) {
  load();
  launchAndStart();
  winLevel();
  const std::int64_t won = core->currenciesController.CurrenciesWon();
  const int multiplier = core->def->currencies.currencyMultiplier;
  ASSERT_GT(multiplier, 1);
  ASSERT_TRUE(ui("Screens/Victory/Multiply").activeInHierarchy()) << "no multiply offer";
  EXPECT_EQ(shown("Screens/Victory/Multiply"), "×" + std::to_string(multiplier) + " with a video");

  tap("Screens/Victory/Multiply");
  ASSERT_TRUE(stepUntil([&] { return !ui("Screens/Victory/Multiply").activeInHierarchy(); }, 3));
  EXPECT_EQ(app->GetCurrencies(), won * multiplier);
  EXPECT_EQ(savedCount(0, ""), won * multiplier);
  EXPECT_EQ(coinsShown(), "+" + std::to_string(won * multiplier));

  // The offer is spent: a second call, as from a stale control, adds nothing.
  victory->MultiplyCoins();
  stepFor(2);
  EXPECT_EQ(app->GetCurrencies(), won * multiplier);
}

TEST_F(CoinsAndUpgradesTest, ASkippedAdvertKeepsThePlainCoinsAndEndsTheOffer) {
  ads.forcedResult = engine::AdsForcedResult::Skipped;
  load();
  launchAndStart();
  winLevel();
  const std::int64_t won = core->currenciesController.CurrenciesWon();
  tap("Screens/Victory/Multiply");
  ASSERT_TRUE(stepUntil([&] { return !ui("Screens/Victory/Multiply").activeInHierarchy(); }, 3));
  stepFor(1);
  EXPECT_EQ(app->GetCurrencies(), won);
  EXPECT_FALSE(core->currenciesController.CurrenciesMultiplied());
}

TEST_F(CoinsAndUpgradesTest, WithNoAdvertReadyThereIsNoOffer) {
  load(false);
  launchAndStart();
  winLevel();
  EXPECT_FALSE(ui("Screens/Victory/Multiply").activeInHierarchy());
  EXPECT_TRUE(ui("Screens/Victory/Continue").activeInHierarchy());
}

TEST_F(CoinsAndUpgradesTest, APurchasePaysAndSavesBothInOneWriteAndAnUnpaidOneChangesNothing) {
  load();
  stepFor(0.5);
  const std::int64_t price = upgrades().NextPrice("fireRate");
  ASSERT_GT(price, 0);

  // Nothing to pay with: refused, nothing written.
  setCoins(price - 1);
  const std::string before = fileText();
  EXPECT_FALSE(upgrades().CanBuy("fireRate"));
  EXPECT_FALSE(upgrades().Buy("fireRate"));
  EXPECT_EQ(upgrades().GetLevel("fireRate"), 0);
  EXPECT_EQ(app->GetCurrencies(), price - 1);
  EXPECT_EQ(fileText(), before);
  EXPECT_FALSE(upgrades().Buy("noSuchUpgrade"));

  setCoins(price + 5);
  ASSERT_TRUE(upgrades().Buy("fireRate"));
  EXPECT_EQ(app->GetCurrencies(), 5);
  EXPECT_EQ(upgrades().GetLevel("fireRate"), 1);
  // The file holds the payment and the new level together, and no half-written copy.
  EXPECT_EQ(savedCount(0, ""), 5);
  EXPECT_EQ(savedCount(20, "fireRate"), 1);
  EXPECT_FALSE(std::filesystem::exists(data.path() / "save.json.tmp"));

  // The next price is higher and cannot be paid from what is left.
  EXPECT_GT(upgrades().NextPrice("fireRate"), price);
  EXPECT_FALSE(upgrades().Buy("fireRate"));
  EXPECT_EQ(app->GetCurrencies(), 5);
}

TEST_F(CoinsAndUpgradesTest, BoughtLevelsGoOntoTheWeaponsAtOnceAndAtEveryWarmup) {
  load();
  stepFor(0.5);
  const UpgradeDef& fireRate = *upgrades().Find("fireRate");
  const UpgradeDef& damage = *upgrades().Find("damage");
  const auto weapons = [&] { return core->CurrentPlayer()->weapons; };
  ASSERT_FALSE(weapons().empty());
  for (const auto& weapon : weapons()) {
    EXPECT_FLOAT_EQ(weapon->cooldownScale, 1.0f);
    EXPECT_EQ(weapon->damages, 1);
  }
  setCoins(100000);
  ASSERT_TRUE(upgrades().Buy("fireRate"));
  ASSERT_TRUE(upgrades().Buy("fireRate"));
  ASSERT_TRUE(upgrades().Buy("damage"));
  for (const auto& weapon : weapons()) {
    EXPECT_FLOAT_EQ(weapon->cooldownScale, fireRate.CooldownScale(2));
    EXPECT_LT(weapon->cooldownScale, 1.0f);
    EXPECT_EQ(weapon->damages, damage.Damages(1));
    EXPECT_GT(weapon->damages, 1);
  }
  app->Quit();  // a new player
  step();
  for (const auto& weapon : weapons()) {
    EXPECT_FLOAT_EQ(weapon->cooldownScale, fireRate.CooldownScale(2));
    EXPECT_EQ(weapon->damages, damage.Damages(1));
  }
  // The shipped upgrades have no top level: past the authored prices every level costs
  // more than the one before, and coins keep buying until they run out.
  ASSERT_FALSE(damage.HasTopLevel());
  std::int64_t lastPrice = 0;
  while (upgrades().CanBuy("damage")) {
    const std::int64_t price = upgrades().NextPrice("damage");
    EXPECT_GT(price, lastPrice) << "at level " << upgrades().GetLevel("damage");
    lastPrice = price;
    ASSERT_TRUE(upgrades().Buy("damage"));
  }
  const std::int64_t level = upgrades().GetLevel("damage");
  EXPECT_GT(level, damage.MaxLevel());
  EXPECT_GT(upgrades().NextPrice("damage"), app->GetCurrencies());
  for (const auto& weapon : weapons()) EXPECT_EQ(weapon->damages, damage.Damages(level));
  EXPECT_GT(damage.Damages(level), damage.Damages(damage.MaxLevel()));
}

TEST(UpgradeDefTest, PricesGoOnPastTheListOnlyWithAPriceStep) {
  UpgradeDef capped{"a", "", UpgradeEffect::DAMAGE, 1.0f, {10, 30}};
  UpgradeDef open = capped;
  open.priceStep = 25;
  struct Case {
    std::int64_t level, capped, open;
  };
  const Case cases[] = {{-1, 10, 10}, {0, 10, 10}, {1, 30, 30}, {2, -1, 55}, {3, -1, 80}, {10, -1, 255}};
  for (const Case& c : cases) {
    EXPECT_EQ(capped.PriceAfter(c.level), c.capped) << c.level;
    EXPECT_EQ(open.PriceAfter(c.level), c.open) << c.level;
  }
  EXPECT_LE(open.PriceAfter(std::int64_t{1} << 60), 2'000'000'000) << "a huge saved level stays priced";
  // The effect grows with every level of an open upgrade, and stops at a capped one's top.
  EXPECT_EQ(capped.Damages(5), 3);
  EXPECT_EQ(open.Damages(5), 6);
  UpgradeDef rate{"r", "", UpgradeEffect::FIRE_RATE, 0.5f, {10}, 10};
  EXPECT_FLOAT_EQ(rate.CooldownScale(4), 1.0f / 3.0f);
}

TEST_F(CoinsAndUpgradesTest, AFreshInstallReadsEveryUpgradeAsZero) {
  load();
  stepFor(0.5);
  for (const char* id : {"fireRate", "damage"}) EXPECT_EQ(upgrades().GetLevel(id), 0) << id;
  EXPECT_EQ(fileText(), R"({"inventory":{"keys":[],"values":[]},"vibrationEnabled":true,"audioEnabled":true})");
}

TEST_F(CoinsAndUpgradesTest, ASaveFromBeforeTheUpgradesReadsThemAsZeroAndKeepsItsCounts) {
  data.write("save.json", R"({"inventory":{"keys":[{"type":0,"id":""},{"type":11,"id":""}],)"
                          R"("values":[120,3]},"vibrationEnabled":true,"audioEnabled":false})");
  load();
  stepFor(0.5);
  for (const char* id : {"fireRate", "damage"}) EXPECT_EQ(upgrades().GetLevel(id), 0) << id;
  EXPECT_EQ(app->GetCurrencies(), 120);
  EXPECT_EQ(app->GetPlayerLevel(), 3);
  ASSERT_TRUE(upgrades().Buy("fireRate"));
  EXPECT_EQ(savedCount(11, ""), 3);
  EXPECT_EQ(savedCount(20, "fireRate"), 1);
  EXPECT_EQ(savedCount(0, ""), 120 - upgrades().Find("fireRate")->prices[0]);
}

// The plan the balancing plays with: levels bought in price order as the coins come in.
TEST(UpgradesOwnedTest, EarlierWinsBuyTheCheapestNextLevelWhileTheCoinsLast) {
  CoreDef core;
  core.levels.push_back({});
  core.levels[0].levelCount = 1;
  core.levels[0].sectionCount = 4;
  core.currencies.sectionCleared = 5;  // 20 a level from sections
  core.currencies.levelWinBase = 30;
  core.currencies.levelWinPerLevel = 10;  // a level earns 50, 60, 70, ...
  MetaDef meta;
  meta.upgrades.push_back({"a", "", UpgradeEffect::FIRE_RATE, 0.1f, {40, 100}});
  meta.upgrades.push_back({"b", "", UpgradeEffect::DAMAGE, 1.0f, {60}});
  struct Case {
    std::int64_t level;
    std::int64_t a, b, left;
  };
  const Case cases[] = {
      {0, 0, 0, 0},    // nothing won yet
      {1, 1, 0, 10},   // 50: a1 (40)
      {2, 1, 1, 10},   // +60 = 70: b1 (60)
      {3, 1, 1, 80},   // +70: a2 costs 100
      {4, 2, 1, 60},   // +80 = 160: a2, then nothing is left to buy
      {6, 2, 1, 250},  // +90 +100
  };
  for (const Case& c : cases) {
    const OwnedUpgrades owned = UpgradesOwnedAt(core, meta, c.level);
    SCOPED_TRACE(c.level);
    ASSERT_EQ(owned.levels.size(), 2u);
    EXPECT_EQ(owned.levels[0], std::make_pair(std::string("a"), c.a));
    EXPECT_EQ(owned.levels[1], std::make_pair(std::string("b"), c.b));
    EXPECT_EQ(owned.coinsLeft, c.left);
  }
  // With a price step the coins of later wins keep buying levels past the list.
  meta.upgrades[1].priceStep = 100;
  const OwnedUpgrades later = UpgradesOwnedAt(core, meta, 12);
  EXPECT_GT(later.levels[1].second, 1);
}

}  // namespace
