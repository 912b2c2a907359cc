// Timed sequences: waits of every kind, time scale, and stopping with the owner.
#include <vector>

#include "engine/core/scene.h"
#include "tests/harness/harness.h"

namespace {

// Starts coroutines on a component and steps the scene to see in which frame they continue. The
// usual probe is record(), which notes the frame number before and after one wait, so a list of
// size 1 means still waiting or stopped and size 2 means resumed. Host adds nothing of its own; it
// is there to own routines, whose lives end with its object's active state.
class Host : public engine::Component {};

// The wait is taken by value and so lives in the coroutine's own frame across the suspension. The
// list is only pointed to and must outlive the routine.
engine::Routine record(std::vector<long>* frames, engine::RoutineWait wait) {
  frames->push_back(engine::Time::frameCount());
  co_await std::move(wait);
  frames->push_back(engine::Time::frameCount());
}

class RoutineTest : public testing_support::SceneTest {
 protected:
  // The initialiser can use the scene because the base class is built before this member.
  Host* host = create("host")->addComponent<Host>();
  std::vector<long> frames;
};

TEST_F(RoutineTest, WaitsResumeInTheExpectedFrame) {
  struct Case {
    const char* name;
    engine::RoutineWait wait;
    int resumeAfterFrames;  // frames stepped (1/60 s each) until it has resumed
  };
  // A wait ends in the first frame that reaches its time: 0.1 s at 1/60 s a frame takes 6 frames,
  // and 0.001 s takes a whole one. Zero seconds still gives up the current frame.
  const Case cases[] = {
      {"next frame", engine::nextFrame(), 1},
      {"zero seconds", engine::waitSeconds(0), 1},
      {"shorter than a frame", engine::waitSeconds(0.001), 1},
      {"spanning frames", engine::waitSeconds(0.1), 6},
      {"end of frame", engine::endOfFrame(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frames.clear();
    host->startRoutine(record(&frames, c.wait));
    ASSERT_EQ(frames.size(), 1u) << "runs at once up to its first wait";
    // Steps to one frame before the expected one, which for a count of 1 means no step at all. The
    // checks around the last step then catch resuming too early as well as too late.
    step(c.resumeAfterFrames - 1);
    EXPECT_EQ(frames.size(), 1u);
    step();
    EXPECT_EQ(frames.size(), 2u);
  }
}

TEST_F(RoutineTest, TimeScaleZeroFreezesGameWaitsButNotRealWaits) {
  std::vector<long> game, real;
  host->startRoutine(record(&game, engine::waitSeconds(0.2)));
  host->startRoutine(record(&real, engine::waitRealSeconds(0.2)));
  setTimeScale(0);
  stepFor(1.0);
  EXPECT_EQ(game.size(), 1u);
  EXPECT_EQ(real.size(), 2u);
  setTimeScale(1);
  // None of the game wait's 0.2 s passed while time stood still, so it needs all of it now; 0.25 s
  // covers that.
  stepFor(0.25);
  EXPECT_EQ(game.size(), 2u);
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheOwnerStopsItsRoutines) {
  host->startRoutine(record(&frames, engine::waitSeconds(0.1)));
  host->gameObject().setActive(false);
  // Switching the object back on does not revive routines that were stopped when it went inactive.
  host->gameObject().setActive(true);
  stepFor(0.5);
  EXPECT_EQ(frames.size(), 1u);

  frames.clear();
  host->startRoutine(record(&frames, engine::waitSeconds(0.1)));
  scene->destroy(&host->gameObject());
  step();
  // The owner is gone after this step, so the rest of the test looks only at the scene and the
  // list.
  EXPECT_EQ(scene->runningRoutineCount(), 0);
  stepFor(0.5);
  EXPECT_EQ(frames.size(), 1u);
}

engine::Routine selfDeactivate(Host* host, int* after) {
  co_await engine::nextFrame();
  // This call stops the routine that is making it, so the coroutine must stay alive until it
  // suspends again.
  host->gameObject().setActive(false);
  ++*after;  // still running to its next suspension, which ends it
  co_await engine::nextFrame();
  ++*after;
}

TEST_F(RoutineTest, ARoutineMayDeactivateItsOwnObject) {
  int after = 0;
  host->startRoutine(selfDeactivate(host, &after));
  step(3);
  // The first increment ran after the deactivation, the second was never reached.
  EXPECT_EQ(after, 1);
  EXPECT_EQ(scene->runningRoutineCount(), 0);
}

TEST_F(RoutineTest, StopRoutineEndsOnlyThatOne) {
  std::vector<long> other;
  const engine::RoutineId id = host->startRoutine(record(&frames, engine::waitSeconds(0.1)));
  host->startRoutine(record(&other, engine::waitSeconds(0.1)));
  host->stopRoutine(id);
  // 0.2 s is well past both 0.1 s waits, so a list that stays at one entry means stopped and not
  // merely late.
  stepFor(0.2);
  EXPECT_EQ(frames.size(), 1u);
  EXPECT_EQ(other.size(), 2u);
}

}  // namespace
