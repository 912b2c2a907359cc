// The pause controller on the application's background and foreground notifications: the
// pause, the resume countdown on real time, and the cases that change nothing.
#include "toolkit/app_utils/pause_controller.h"

#include <gmock/gmock.h>

#include "engine/system/application.h"
#include "tests/harness/harness.h"

namespace {

using testing::ElementsAre;
using VORN::OndraToolkit::PauseController;

// Drives the controller with the scene's pause notifications and records its three events in one
// list, so the tests can check their order as well as their number. StartGame() has to come first,
// since notifications outside a game are ignored.
class PauseControllerTest : public testing_support::SceneTest {
 protected:
  PauseControllerTest() {
    configure(false);
    pause = create("Pause")->addComponent<PauseController>();
    pause->onGamePaused.subscribe([this] { events.push_back("paused"); });
    pause->onGameResuming.subscribe([this] { events.push_back("resuming"); });
    pause->onGameResumed.subscribe([this] { events.push_back("resumed"); });
  }
  // The configuration belongs to the whole application, so the editor mode that one test switches
  // on must not reach the next.
  ~PauseControllerTest() override { configure(false); }

  // `dev` set to true is what the controller takes as running inside the editor.
  void configure(bool dev) {
    engine::ApplicationConfig config;
    config.dataDir = data.path();
    config.dev = dev;
    engine::Application::configure(config);
  }
  void background() { scene->notifyPause(true); }
  void foreground() { scene->notifyPause(false); }

  testing_support::TempDir data;
  PauseController* pause;
  std::vector<std::string> events;
};

// The pause lasts through the countdown: Paused() and Resuming() are both true until the "resumed"
// event.
TEST_F(PauseControllerTest, CountsDownOnRealTimeBeforeResuming) {
  pause->resumingCountdown = 3;
  pause->autoResume = true;
  pause->StartGame();
  background();
  EXPECT_THAT(events, ElementsAre("paused"));
  EXPECT_TRUE(pause->Paused());
  setTimeScale(0);  // a paused game's clock may stand still
  foreground();
  EXPECT_THAT(events, ElementsAre("paused", "resuming"));
  EXPECT_TRUE(pause->Resuming());
  EXPECT_FLOAT_EQ(pause->ResumingRemainingTime(), 3.0f);
  step(1, 1.0);
  EXPECT_FLOAT_EQ(pause->ResumingRemainingTime(), 2.0f);
  // One second plus two more uses up the countdown, but resuming needs more than 3 s, so the extra
  // 0.01 s frame below completes it.
  step(2, 1.0);  // exactly 3 s: not yet
  EXPECT_EQ(pause->ResumingRemainingTime(), 0.0f);
  EXPECT_TRUE(pause->Paused());
  step(1, 0.01);
  EXPECT_THAT(events, ElementsAre("paused", "resuming", "resumed"));
  EXPECT_FALSE(pause->Paused());
  EXPECT_FALSE(pause->Resuming());
}

// No countdown is set here, so the "resuming" event is left out and the game goes on within the
// foreground notification itself.
TEST_F(PauseControllerTest, ResumesAtOnceWithoutCountdownAndOnlyWhenAsked) {
  pause->autoResume = true;
  pause->StartGame();
  background();
  foreground();
  EXPECT_THAT(events, ElementsAre("paused", "resumed"));

  events.clear();
  // Now returning to the foreground leaves the game paused until Resume() is called.
  pause->autoResume = false;
  background();
  foreground();
  EXPECT_THAT(events, ElementsAre("paused"));
  EXPECT_TRUE(pause->Paused());
  pause->Resume();  // a control bound with the content
  EXPECT_THAT(events, ElementsAre("paused", "resumed"));
}

TEST_F(PauseControllerTest, NotificationsOutsideAGameOrInTheEditorChangeNothing) {
  pause->autoResume = true;
  background();  // before StartGame
  foreground();
  pause->StartGame();
  // Stopping the game closes the window that StartGame() opened, so the following pair of
  // notifications has no effect either.
  pause->StopGame();
  background();
  foreground();
  EXPECT_TRUE(events.empty());

  pause->StartGame();
  configure(true);  // inside the editor, unless pauseInEditor
  background();
  EXPECT_TRUE(events.empty());
  // The earlier notification left no pause behind, so this second one, now permitted, gives
  // exactly one "paused".
  pause->pauseInEditor = true;
  background();
  EXPECT_THAT(events, ElementsAre("paused"));

  pause->setEnabled(false);
  // Ending a pause works on a disabled controller, while starting one with Pause() does not.
  pause->Resumed();
  pause->Pause();  // a disabled controller does not pause
  EXPECT_THAT(events, ElementsAre("paused", "resumed"));
}

}  // namespace
