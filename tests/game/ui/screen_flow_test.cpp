// The game's screens played through scripted touches on the shipped UI: launch, start, the
// level progress bar, game over with and without the revive offer, the offer timed on real
// time, retry (back into the level) and continue (to the menu) through the interstitial
// request, and the victory screen.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <glm/geometric.hpp>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/system/application.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "game/combat/player.h"
#include "game/core/core_def.h"
#include "game/core/score_controller.h"
#include "game/fx/confetti.h"
#include "game/saved_data/app_settings.h"
#include "game/saved_data/saved_data_controller.h"
#include "game/saved_data/saved_data_tu_type.h"
#include "game/swarm/swarm_elem.h"
#include "game/ui/ui_level_sections_progression.h"
#include "game/ui/ui_settings.h"
#include "sdk/ads/ads_stand_in.h"
#include "tests/game/ui/ui_screens_fixture.h"
#include "toolkit/app_utils/version_data.h"
#include "toolkit/app_utils/version_utils.h"

namespace {

using Boxes = std::vector<std::pair<bool, bool>>;  // (current, complete) per section box

// Reads the animator flags in section order, so a whole bar compares in one expectation. A pair of
// {true, true} is a section that has been cleared while the game has not yet moved on to the next.
Boxes boxes(const UILevelSectionsProgression& bar) {
  Boxes out;
  for (const auto& box : bar.sections) out.emplace_back(box->anim->getBool("Current"), box->anim->getBool("Complete"));
  return out;
}

TEST_F(UIScreensTest, LaunchOpensTheMainMenuOnLevelOneOfAFreshInstall) {
  load();
  step(2);
  EXPECT_TRUE(open(mainMenu));
  for (const UIMenu* other : std::vector<const UIMenu*>{coreGame, gameOver, victory})
    EXPECT_FALSE(other->gameObject().activeSelf()) << other->gameObject().name();
  EXPECT_TRUE(inState(core->GS_WARMUP));
  EXPECT_EQ(mainMenu->level->currentValue(), 1);
  EXPECT_EQ(shown("Screens/MainMenu/Level"), "Level 1");
  EXPECT_EQ(shown("Screens/MainMenu/BestScore"), "Best: 0");
  EXPECT_EQ(shown("Screens/MainMenu/Version"),
            VORN::OndraToolkit::VersionUtils::GetVersionData()->GetVersionLongName());
  EXPECT_EQ(shown("Screens/HUD/Coins/Count"), "0");
  stepFor(1.5);
  EXPECT_TRUE(engine::adsStandIn().bannerVisible()) << "the main menu asks for the banner";

  tap("Screens/MainMenu/SettingsButton");
  EXPECT_TRUE(open(mainMenu));
  EXPECT_TRUE(open(mainMenu->settings.get())) << "settings open over the main menu";
  EXPECT_TRUE(ui("Screens/MainMenu/Settings/Panel/Privacy").activeSelf()) << "the facade answers true at once";
  tap("Screens/MainMenu/Settings/Panel/Close");
  stepFor(0.3);
  EXPECT_FALSE(mainMenu->settings->gameObject().activeSelf()) << "the hide animation ends in DisableNow";
  EXPECT_TRUE(open(mainMenu));
}

TEST_F(UIScreensTest, SettingsSwitchesAreSavedAndShownAgainOnTheNextOpening) {
  load();
  step(2);
  tap("Screens/MainMenu/SettingsButton");
  auto* settings = mainMenu->settings.get();
  ASSERT_TRUE(settings->vibrationToggle->isOn);
  tap("Screens/MainMenu/Settings/Panel/Vibrations/Switch");
  EXPECT_FALSE(AppSettings::Instance()->VibrationsEnabled());
  // Changing the switch without notifying leaves the saved setting off, so display and data now
  // disagree. Only reading the setting again on opening can bring the switch back to off.
  settings->vibrationToggle->setIsOnWithoutNotify(true);  // a stale display
  settings->Hide();
  stepFor(0.3);
  tap("Screens/MainMenu/SettingsButton");
  EXPECT_FALSE(settings->vibrationToggle->isOn) << "reopening shows the saved value";
}

TEST_F(UIScreensTest, SwitchesSavedOffShowTheirOffKnobAfterARestart) {
  // The data folder is configured before the earlier controller exists, so that what it saves goes
  // to this test's folder.
  engine::ApplicationConfig config;
  config.dataDir = data.path();
  engine::Application::configure(config);
  {
    // The inner scope ends this controller before load() builds the game, so the two runs do not
    // overlap and the values can only pass through the saved data.
    SavedDataController earlier;  // a previous run switched both off
    earlier.SavedData().audioEnabled = false;
    earlier.SavedData().vibrationEnabled = false;
    earlier.SaveData();
  }
  load();
  step(2);
  tap("Screens/MainMenu/SettingsButton");
  for (const char* name : {"Sound", "Vibrations"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string("Screens/MainMenu/Settings/Panel/") + name + "/Switch";
    EXPECT_FALSE(ui(path).getComponent<engine::Toggle>()->isOn);
    // The two knobs are switched in different ways: On has its Image component disabled, while Off
    // is shown by activating its object.
    EXPECT_FALSE(ui(path + "/On").getComponent<engine::Image>()->enabled());
    EXPECT_TRUE(ui(path + "/Off").activeSelf()) << "the off knob shows";
  }
}

TEST_F(UIScreensTest, StartOpensTheInGameScreenWithOneBoxPerSection) {
  load();
  launchAndStart();
  EXPECT_TRUE(open(coreGame));
  EXPECT_FALSE(mainMenu->gameObject().activeSelf());
  EXPECT_EQ(coreGame->level->targetValue, 1);
  EXPECT_EQ(coreGame->score->currentValue(), 0);
  const auto& bar = *coreGame->sectionsProgression;
  EXPECT_EQ(bar.sections.size(), core->CurrentLevelPrefabs().size());
  EXPECT_EQ(shown("Screens/CoreGame/Progress/StartSection"), "1");
  ASSERT_FALSE(bar.sections.empty());
  EXPECT_TRUE(bar.sections.back()->levelCont->activeSelf());
  EXPECT_EQ(bar.sections.back()->levelTxt->text(), "2") << "the last box shows the next level";
  // Only the last box carries a level number. With a single section, front and back would be the
  // same box and this would contradict the check above, so the first level needs at least two
  // sections.
  EXPECT_FALSE(bar.sections.front()->levelCont->activeSelf());
}

TEST_F(UIScreensTest, ProgressBarFollowsAThreeSectionLevelAndIsRebuiltAfterARevive) {
  load();
  step(2);
  // The level is forced while the menu is up, and the game is then quit and started again, so that
  // the bar is built for the forced level.
  core->debugForcedLevel = {core->def->sections.front()};
  app->Quit();
  launchAndStart();
  const auto& bar = *coreGame->sectionsProgression;
  ASSERT_EQ(bar.sections.size(), 3u);
  EXPECT_EQ(boxes(bar), (Boxes{{true, false}, {false, false}, {false, false}}));

  // Ending a section and moving to the next are two steps. The first box turns complete but stays
  // current, {true, true}; once the index reaches 1 it becomes {false, true} and the second box
  // {true, false}.
  core->EndSection();
  step();
  EXPECT_EQ(boxes(bar), (Boxes{{true, true}, {false, false}, {false, false}}));
  EXPECT_TRUE(coreGame->sectionCleared->activeSelf());
  ASSERT_TRUE(stepUntil([&] { return core->CurrentSectionIndex() == 1 && inState(core->GS_STARTED); }, 5));
  EXPECT_EQ(boxes(bar), (Boxes{{false, true}, {true, false}, {false, false}}));

  // The 7 points are a floor to recognise the score by after the revive. The later check is "at
  // least 7" because elements killed on the way add to the score as well.
  core->scoreController->IncScore(7, nullptr, ScoreController::ScoreType::DEFAULT_SCORE);
  loseLevel();
  ASSERT_TRUE(open(gameOver));
  ASSERT_TRUE(gameOver->respawnCont->activeSelf());
  tap("Screens/GameOver/Respawn/Revive");
  ASSERT_TRUE(stepUntil([&] { return open(coreGame); }, 3)) << "the watched video revives";
  EXPECT_TRUE(core->ReviveDone);
  EXPECT_FALSE(gameOver->gameObject().activeSelf());
  ASSERT_EQ(bar.sections.size(), 3u);
  // The rebuilt bar has to show the progress from before the loss: first section complete, second
  // current, third untouched. A bar that started afresh would show {true, false} in the first box.
  EXPECT_EQ(boxes(bar), (Boxes{{false, true}, {true, false}, {false, false}}));
  EXPECT_GE(core->scoreController->Score(), 7);
  EXPECT_EQ(coreGame->score->currentValue(), core->scoreController->Score()) << "the game's score, at once";
}

TEST_F(UIScreensTest, TheInGameScreenShowsTheLevelAtOnce) {
  load();
  launchAndStart();
  EXPECT_EQ(coreGame->level->currentValue(), 1) << "no level 0 at the first start";
  // The second start follows a game on level 1, so a counter that animated from its old value
  // would still show 1 right after the tap.
  app->DebugNextLevel();
  step();
  tap("Screens/MainMenu/Play");
  ASSERT_TRUE(open(coreGame));
  EXPECT_EQ(coreGame->level->currentValue(), 2) << "not counting up from the level played before";
}

TEST_F(UIScreensTest, TheLevelNumberStopsAtTheLargestLevelIndex) {
  const std::string largest = std::to_string(std::numeric_limits<std::int64_t>::max());
  load();
  step(2);
  // The saved index counts from zero and is shown plus one: index 0 reads "Level 1". At the
  // largest int64 that addition would overflow, so the shown number must stay at the maximum, and
  // so must the next level on the last box.
  app->savedDataController->SavedData().inventory.SetCount(SavedDataTUType::LEVEL_IDX,
                                                           std::numeric_limits<std::int64_t>::max());
  app->Quit();
  step();
  EXPECT_EQ(shown("Screens/MainMenu/Level"), "Level " + largest);
  launchAndStart();
  EXPECT_EQ(coreGame->level->currentValue(), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(shown("Screens/CoreGame/Progress/StartSection"), largest);
  EXPECT_EQ(coreGame->sectionsProgression->sections.back()->levelTxt->text(), largest) << "the next level too";
  loseLevel();
  ASSERT_TRUE(open(gameOver));
  EXPECT_EQ(gameOver->levelCounter->currentValue(), std::numeric_limits<std::int64_t>::max());
}

// The first two fields are the inputs: rewardedReady goes to load(), and reviveDone is set on the
// core before the level is lost. The third is the expected result, and the retry panel must show
// exactly when the offer does not.
struct OfferCase {
  bool rewardedReady;
  bool reviveDone;
  bool offered;
};

class GameOverOfferTest : public UIScreensTest, public testing::WithParamInterface<OfferCase> {};

TEST_P(GameOverOfferTest, OffersTheReviveOnlyWhileAVideoIsReadyAndNoReviveWasUsed) {
  const OfferCase c = GetParam();
  load(c.rewardedReady);
  launchAndStart();
  core->ReviveDone = c.reviveDone;
  loseLevel();
  ASSERT_TRUE(open(gameOver));
  EXPECT_FALSE(open(coreGame));
  EXPECT_EQ(gameOver->respawnCont->activeSelf(), c.offered);
  EXPECT_EQ(gameOver->retryCont->activeSelf(), !c.offered);
  EXPECT_EQ(gameOver->levelCounter->currentValue(), 1);
  EXPECT_EQ(gameOver->scoreCounter->targetValue, core->scoreController->Score());
}

// The first case meets both conditions and gets the offer. Each of the others breaks just one of
// them, so a failure points at the condition that was ignored.
INSTANTIATE_TEST_SUITE_P(Cases, GameOverOfferTest,
                         testing::Values(OfferCase{true, false, true}, OfferCase{false, false, false},
                                         OfferCase{true, true, false}));

TEST_F(UIScreensTest, TheOfferRunsOutAfterMaxReviveDurationOfRealTimeWithTheGameClockStopped) {
  load();
  launchAndStart();
  loseLevel();
  ASSERT_TRUE(gameOver->respawnCont->activeSelf());
  const float limit = core->def->maxReviveDuration;
  // Stopping the game clock separates the two kinds of time: an offer counted in game time would
  // never run out here. The checks fall 0.2 s either side of the limit, so a limit of 5 s would be
  // sampled at 4.8 s and 5.2 s.
  setTimeScale(0);
  const double game = engine::Time::time();
  stepFor(limit - 0.2);
  EXPECT_TRUE(gameOver->respawnCont->activeSelf());
  EXPECT_FALSE(gameOver->retryCont->activeSelf());
  stepFor(0.4);
  // Exact equality is meant: at scale 0 the game time must not advance by even a rounding error.
  EXPECT_EQ(engine::Time::time(), game) << "the game clock stood still";
  EXPECT_FALSE(gameOver->respawnCont->activeSelf());
  EXPECT_TRUE(gameOver->retryCont->activeSelf());
}

TEST_F(UIScreensTest, NoThanksThenRetryGoesThroughTheInterstitialStraightBackIntoTheSameLevel) {
  load();
  launchAndStart();
  // A used revive makes the loss open on the retry panel. Clearing the flag and calling Show()
  // again then has to swap that panel for the offer, which covers reopening a screen that is
  // already the current one.
  core->ReviveDone = true;
  loseLevel();
  core->ReviveDone = false;
  gameOver->Show();  // the offer again, on the current screen
  ASSERT_TRUE(gameOver->respawnCont->activeSelf());
  tap("Screens/GameOver/Respawn/NoThanks");
  ASSERT_TRUE(gameOver->retryCont->activeSelf());
  // The flag is raised by hand so that finding it false after the tap proves that the button
  // cleared it. Left false, the check would pass without any reset.
  core->ReviveDone = true;
  tap("Screens/GameOver/Retry/RetryButton");
  EXPECT_FALSE(core->ReviveDone);
  EXPECT_TRUE(engine::adsStandIn().showing()) << "the interstitial comes first";
  // Game over stays open while the ad is showing; the level starts only after that, hence the wait
  // of up to 3 s below.
  EXPECT_TRUE(open(gameOver));
  ASSERT_TRUE(stepUntil([&] { return open(coreGame); }, 3));
  EXPECT_TRUE(inState(core->GS_STARTED)) << "playing at once, not waiting in the menu";
  EXPECT_FALSE(open(mainMenu));
  EXPECT_FALSE(gameOver->gameObject().activeSelf());
  // The player level counts from zero, so 0 here and the 1 shown on the in-game screen are the
  // same level.
  EXPECT_EQ(app->GetPlayerLevel(), 0);
  EXPECT_EQ(coreGame->level->targetValue, 1);
  EXPECT_EQ(coreGame->score->currentValue(), 0) << "a new game";
  EXPECT_EQ(core->CurrentSectionIndex(), 0) << "from the level's first section";
}

TEST_F(UIScreensTest, HomeBesideRetryGoesThroughTheInterstitialBackToTheMenuOnTheSameLevel) {
  load();
  launchAndStart();
  core->ReviveDone = true;
  loseLevel();
  ASSERT_TRUE(gameOver->retryCont->activeSelf());
  tap("Screens/GameOver/Retry/HomeButton");
  EXPECT_FALSE(core->ReviveDone);
  EXPECT_TRUE(engine::adsStandIn().showing()) << "the interstitial comes first";
  ASSERT_TRUE(stepUntil([&] { return open(mainMenu); }, 3));
  EXPECT_FALSE(open(coreGame));
  EXPECT_FALSE(inState(core->GS_STARTED)) << "waiting in the menu";
  EXPECT_EQ(app->GetPlayerLevel(), 0);
}

// oldBest is stored before the game starts, score is awarded during it, and best says whether the
// marker must show at the victory.
struct VictoryCase {
  std::int64_t oldBest;
  std::int64_t score;
  bool best;
};

class VictoryTest : public UIScreensTest, public testing::WithParamInterface<VictoryCase> {};

TEST_P(VictoryTest, ShowsTheClearedLevelAndTheBestMarkerThenContinuesToTheNextLevel) {
  const VictoryCase c = GetParam();
  load();
  app->savedDataController->SavedData().inventory.SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, c.oldBest);
  launchAndStart();
  core->scoreController->IncScore(c.score, nullptr, ScoreController::ScoreType::DEFAULT_SCORE);
  winLevel();
  ASSERT_TRUE(open(victory));
  EXPECT_EQ(victory->levelCounter->currentValue(), 1) << "the level just cleared";
  EXPECT_EQ(shown("Screens/Victory/Level"), "Level 1");
  EXPECT_EQ(victory->best->activeSelf(), c.best);
  // The target is final as soon as the screen opens, while the shown number counts up to it; hence
  // the wait before currentValue is compared.
  EXPECT_EQ(victory->scoreCounter->targetValue, c.score);
  stepFor(1.5);
  EXPECT_EQ(victory->scoreCounter->currentValue(), c.score);

  // Raised by hand so that the false after the tap shows that Continue gives the next level its
  // revive back.
  core->ReviveDone = true;
  tap("Screens/Victory/Continue");
  EXPECT_FALSE(core->ReviveDone);
  ASSERT_TRUE(stepUntil([&] { return open(mainMenu); }, 3));
  EXPECT_FALSE(victory->gameObject().activeSelf());
  EXPECT_EQ(shown("Screens/MainMenu/Level"), "Level 2");
}

// The cases sit around an old best of 5: 4 falls short, 6 beats it, and an equal 5 still earns the
// marker.
INSTANTIATE_TEST_SUITE_P(Cases, VictoryTest,
                         testing::Values(VictoryCase{5, 4, false}, VictoryCase{5, 5, true}, VictoryCase{5, 6, true}));

// Swarm elements still shown within a distance of the player.
int elementsShownWithin(engine::Scene& scene, const Player& player, float distance) {
  std::vector<SwarmElem*> elems;
  scene.findObjectsOfType(elems);
  int shown = 0;
  for (const SwarmElem* elem : elems) {
    const glm::vec3 d = elem->transform().position() - player.transform().position();
    // Squared lengths are compared, which spares a square root, and each true adds 1. The limit is
    // included: an offset of (0, 0, 2) at distance 2 gives 4 <= 4 and counts.
    shown += glm::dot(d, d) <= distance * distance;
  }
  return shown;
}

// The elements that reached the player are at the camera: a revive takes them away unseen
// rather than flashing them and dropping their dead bodies through the view.
TEST_F(UIScreensTest, ARevivedGameShowsNoElementAtTheCamera) {
  load();
  launchAndStart();
  loseLevel();
  const Player* player = core->CurrentPlayer();
  ASSERT_TRUE(player);
  // Twice the kill radius leaves room around the elements that ended the game. The count must be
  // above 0 before the revive, or finding 0 afterwards would prove nothing.
  const float reach = 2 * core->def->swarmDef.killPlayerRadius;
  ASSERT_GT(elementsShownWithin(*scene, *player, reach), 0) << "lost to elements at the player";
  const std::int64_t score = core->scoreController->Score();
  tap("Screens/GameOver/Respawn/Revive");
  ASSERT_TRUE(stepUntil([&] { return open(coreGame); }, 3));
  EXPECT_EQ(elementsShownWithin(*scene, *player, reach), 0);
  EXPECT_GT(core->scoreController->Score(), score) << "they still count as killed";
}

// The confetti's particles inside the camera's view, and the colours of the systems showing.
struct ConfettiSeen {
  int inView = 0;
  std::set<std::array<float, 3>> colours;
};

// Without confetti, a spawn point or a main camera the result is empty, the same as when nothing
// is in view. A check for 0 therefore says little alone; the later check for more than 40 shows
// that the search works.
ConfettiSeen confettiSeen(engine::Scene& scene) {
  ConfettiSeen seen;
  const auto* confetti = scene.findObjectOfType<Confetti>();
  const engine::Camera* camera = engine::Camera::main();
  if (!confetti || !confetti->spawnPoint || !camera) return seen;
  std::vector<engine::ParticleSystem*> systems;
  confetti->spawnPoint->gameObject().getComponentsInChildren(systems);
  for (const engine::ParticleSystem* system : systems) {
    for (const glm::vec3& p : system->positions()) {
      const glm::vec3 v = camera->worldToViewportPoint(p);
      // The depth test is needed because a point behind the camera can still project to x and y
      // between 0 and 1. Points exactly on the edge of the view do not count.
      seen.inView += v.z > 0 && v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1;
    }
    // A system without live particles adds no colour, and the set merges equal ones, so two
    // systems with the same start colour count once. Unlike inView, this does not ask whether the
    // particles are in view.
    if (system->particleCount() > 0)
      seen.colours.insert({system->startColor.x, system->startColor.y, system->startColor.z});
  }
  return seen;
}

TEST_F(UIScreensTest, AWinBurstsConfettiOfSeveralColoursAcrossTheViewAndALossDoesNot) {
  load();
  launchAndStart();
  loseLevel();
  stepFor(0.5);
  EXPECT_EQ(confettiSeen(*scene).inView, 0) << "no confetti for a game over";
  // The revive lets the same game go on to a win, so the loss and the victory are compared within
  // one scene.
  tap("Screens/GameOver/Respawn/Revive");
  ASSERT_TRUE(stepUntil([&] { return open(coreGame); }, 3));
  winLevel();
  // The burst is sampled 0.6 s after the win, while it is spread over the view, and again 3 s
  // later, when it must be gone.
  stepFor(0.6);
  const ConfettiSeen seen = confettiSeen(*scene);
  EXPECT_GT(seen.inView, 40);
  EXPECT_GE(seen.colours.size(), 3u);
  stepFor(3);
  EXPECT_EQ(confettiSeen(*scene).inView, 0) << "a short burst";
}

TEST_F(UIScreensTest, AFreshInstallWinsLevelOneThenLosesLevelTwoRevivesAndRetries) {
  load();
  launchAndStart();
  winLevel();
  ASSERT_TRUE(open(victory));
  tap("Screens/Victory/Continue");
  ASSERT_TRUE(stepUntil([&] { return open(mainMenu); }, 3));
  EXPECT_EQ(shown("Screens/MainMenu/Level"), "Level 2");
  stepFor(0.5);

  tap("Screens/MainMenu/Play");
  ASSERT_TRUE(open(coreGame));
  EXPECT_EQ(coreGame->level->targetValue, 2);
  loseLevel();
  ASSERT_TRUE(gameOver->respawnCont->activeSelf());
  EXPECT_EQ(gameOver->levelCounter->currentValue(), 2);
  tap("Screens/GameOver/Respawn/Revive");
  ASSERT_TRUE(stepUntil([&] { return open(coreGame); }, 3));
  // The revive has been used on this level, so the second loss must go straight to the retry
  // panel. Retrying clears the flag, which is why the third loss below gets the offer again.
  loseLevel();
  ASSERT_TRUE(open(gameOver));
  EXPECT_TRUE(gameOver->retryCont->activeSelf()) << "one revive per level";
  tap("Screens/GameOver/Retry/RetryButton");
  ASSERT_TRUE(stepUntil([&] { return open(coreGame); }, 3));
  EXPECT_EQ(coreGame->level->targetValue, 2) << "the level just lost";
  EXPECT_FALSE(core->ReviveDone);
  loseLevel();
  ASSERT_TRUE(open(gameOver));
  EXPECT_TRUE(gameOver->respawnCont->activeSelf()) << "the retried game has its revive again";
  EXPECT_EQ(problems(), "");
}

}  // namespace
