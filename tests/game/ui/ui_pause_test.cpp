// The game's pause: the application leaving (or losing the focus) and the pause button hold
// the game clock and the sound while a game runs, and only the player's resume gives them
// back.
#include "game/ui/ui_pause.h"

#include <functional>
#include <utility>

#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "tests/harness/harness.h"

namespace {

using VORN::OndraToolkit::PauseController;

class UIPauseTest : public testing_support::SceneTest {
 protected:
  // The root stays inactive while it is wired, so that UIPause has its button and overlay before
  // it is first activated. The step then lets its start-up run before a test touches it.
  UIPauseTest() {
    controller = create("PauseController")->addComponent<PauseController>();
    controller->pauseOnFocusLoss = true;
    engine::GameObject* root = create("Pause");
    root->setActive(false);
    pause = root->addComponent<UIPause>();
    button = create("Button", &root->transform());
    overlay = create("Overlay", &root->transform());
    pause->pauseButton = button;
    pause->overlay = overlay;
    root->setActive(true);
    step();
  }
  // The listener's pause is static and outlives the scene, so a test ending while held would leave
  // the next one silent.
  ~UIPauseTest() override { engine::AudioListener::setPaused(false); }

  // Needs clock and sound held together, so a false result only says that at least one of them
  // runs. That is why the resume test also checks the time scale itself.
  bool held() const { return scene->clock().timeScale == 0 && engine::AudioListener::paused(); }

  PauseController* controller = nullptr;
  UIPause* pause = nullptr;
  engine::GameObject* button = nullptr;
  engine::GameObject* overlay = nullptr;
};

TEST_F(UIPauseTest, LeavingMidGameHoldsTimeAndSoundUntilThePlayerResumes) {
  EXPECT_FALSE(button->activeSelf()) << "no pause button outside a game";
  pause->OnGameStarted();
  EXPECT_TRUE(button->activeSelf());
  EXPECT_FALSE(overlay->activeSelf());

  scene->notifyPause(true);
  EXPECT_TRUE(held());
  EXPECT_TRUE(overlay->activeSelf());
  EXPECT_FALSE(button->activeSelf());
  const double time = scene->clock().time;
  step(30);
  EXPECT_EQ(scene->clock().time, time);
  // The application is still away at this point, so resuming must have no effect; the same call
  // after notifyPause(false) succeeds.
  pause->Continue();
  EXPECT_TRUE(held()) << "no tap resumes while the application is away";

  scene->notifyPause(false);
  EXPECT_TRUE(held()) << "coming back shows the overlay; the player taps to resume";
  pause->Continue();
  EXPECT_FALSE(held());
  EXPECT_EQ(scene->clock().timeScale, 1);
  EXPECT_FALSE(overlay->activeSelf());
  EXPECT_TRUE(button->activeSelf());
}

TEST_F(UIPauseTest, TheButtonAndALostFocusPauseTooButNotOutsideAGame) {
  const std::pair<const char*, std::function<void()>> cases[] = {{"button", [this] { pause->PauseGame(); }},
                                                                 {"focus", [this] { scene->notifyFocus(false); }}};
  // Both cases run on one fixture: each first tries to pause with no game running, then within a
  // game, and ends with OnGameStopped() so the next case starts outside a game again.
  for (const auto& [what, pauseIt] : cases) {
    SCOPED_TRACE(what);
    pauseIt();
    EXPECT_FALSE(held()) << "no game runs";
    pause->OnGameStarted();
    pauseIt();
    EXPECT_TRUE(held());
    // Gives the focus back before resuming, which the focus case needs; in the button case it was
    // never lost.
    scene->notifyFocus(true);
    pause->Continue();
    EXPECT_FALSE(held());
    pause->OnGameStopped();
    EXPECT_FALSE(button->activeSelf());
  }
}

// Leaving by the menu takes the place of Continue(), so it has to release the clock itself, or the
// menu would inherit a time scale of 0.
TEST_F(UIPauseTest, LeavingForTheMenuFromThePauseGivesTheClockBack) {
  pause->OnGameStarted();
  pause->PauseGame();
  pause->MainMenu();
  EXPECT_FALSE(held());
  EXPECT_FALSE(controller->Started());
  EXPECT_FALSE(overlay->activeSelf());
  EXPECT_FALSE(button->activeSelf());
}

}  // namespace
