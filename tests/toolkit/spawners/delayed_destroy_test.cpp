// Delayed destroy: release after the delay on the game clock or on real time, restarted
// when the pooled object is handed out again.
#include "toolkit/spawners/delayed_destroy.h"

#include "tests/harness/harness.h"
#include "toolkit/pooling/pools_manager.h"

namespace delayed_destroy_test {

using VORN::OndraToolkit::DelayedDestroy;
using VORN::OndraToolkit::Pooling::PooledObject;
using VORN::OndraToolkit::Pooling::PoolsManager;

class DelayedDestroyTest : public testing_support::SceneTest {
 protected:
  // No manager is loaded here, so releasing a plain object destroys it. The timing tests can
  // therefore watch a Ref turn false.
  DelayedDestroyTest() : library(dir.path()) { step(); }
  DelayedDestroy* plainObject(float delay, bool unscaled) {
    engine::GameObject* go = create("Smoke");
    // Kept inactive while the fields are set, so the countdown begins on activation with the
    // intended delay and clock instead of the defaults.
    go->setActive(false);
    auto* d = go->addComponent<DelayedDestroy>();
    d->delay = delay;
    d->unscaledTime = unscaled;
    go->setActive(true);
    return d;
  }
  testing_support::TempDir dir;
  engine::ContentLibrary library;
};

// The two durations are real time and bracket the moment of release: the object must outlive the
// first and be gone after the second.
struct Timing {
  const char* name;
  float delay;
  bool unscaled;
  float timeScale;
  double before;  // still there after this much real time
  double after;   // gone after this much more
};

TEST_F(DelayedDestroyTest, ReleasesAfterTheDelayOnItsClock) {
  // At half speed, 0.5 seconds of game time take 1.0 real second, so the object is still there at
  // 0.9 and gone by 1.1. In the unscaled case the time scale is 0, so only the real clock can end
  // the delay.
  const Timing cases[] = {
      {"zero delay: first frame", 0, false, 1, 0, 0.1},
      {"game time", 0.5f, false, 1, 0.4, 0.2},
      {"game time runs at half speed", 0.5f, false, 0.5f, 0.9, 0.2},
      {"real time ignores a paused clock", 0.5f, true, 0, 0.4, 0.2},
  };
  for (const Timing& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the object is created, so its whole delay runs at the scale of the case.
    setTimeScale(c.timeScale);
    engine::Ref<DelayedDestroy> d = plainObject(c.delay, c.unscaled);
    stepFor(c.before, 0.05);
    EXPECT_TRUE(d);
    stepFor(c.after, 0.05);
    EXPECT_FALSE(d);
  }
}

TEST_F(DelayedDestroyTest, PausedGameClockHoldsTheRelease) {
  setTimeScale(0);
  engine::Ref<DelayedDestroy> d = plainObject(0.5f, false);
  // Ten times the delay in real time, yet no game time passes, so the countdown does not advance.
  stepFor(5, 0.1);
  EXPECT_TRUE(d);
}

TEST_F(DelayedDestroyTest, PooledObjectGoesBackAndRestartsItsDelayOnReuse) {
  dir.write("smoke.json", R"({"template": {"name": "Smoke",
      "components": [{"type": "PooledObject"}, {"type": "DelayedDestroy", "delay": 0.5}]}})");
  dir.write("pools.json", R"({"scene": [{"name": "Pools", "components": [{"type": "PoolsManager"}]}]})");
  library.loadScene("pools.json", *scene);
  auto* smoke = library.loadAs<PooledObject>("smoke.json");
  // Handed out active, since the delay has to run from this hand-out.
  PooledObject* obj = PoolsManager::InstantiatePrefab(smoke, nullptr, {}, {}, true);
  stepFor(0.6, 0.05);
  EXPECT_FALSE(obj->Used());
  EXPECT_FALSE(obj->gameObject().activeSelf());

  // The pool holds just this one object, so reuse returns the same instance, and the delay must
  // start afresh on a component that already ran once.
  EXPECT_EQ(PoolsManager::InstantiatePrefab(smoke, nullptr, {}, {}, true), obj);
  // A countdown carried over from the first use would have expired by now. The further 0.2 brings
  // the second use to 0.6, past the delay of 0.5.
  stepFor(0.4, 0.05);
  EXPECT_TRUE(obj->Used()) << "the delay started again";
  stepFor(0.2, 0.05);
  EXPECT_FALSE(obj->Used());
  // Each use ended in exactly one release; a leftover countdown from the first use would have
  // released a free object and warned.
  EXPECT_EQ(logs.countContaining("Releasing"), 0);
}

}  // namespace delayed_destroy_test
