// Vibrations: the priority-and-delay rule on the game clock with its log lines, and the
// duration and amplitude each type hands to the Android bridge (seen through the stand-in).
#include "toolkit/vibration/vibration_manager.h"

#include <gmock/gmock.h>

#include <cmath>
#include <string>

#include "sdk/android/android_stand_in.h"
#include "tests/harness/harness.h"
#include "toolkit/vibration/android_vibration_manager.h"

namespace vibration_manager_test {

using engine::LogLevel;
using testing::ElementsAre;
using VORN::OndraToolkit::Vibration::VibrationManager;
using Type = VibrationManager::VibrationType;

class VibrationManagerTest : public testing_support::SceneTest {
 protected:
  // The manager and the bridge keep their state in statics, which outlive a test, so each one
  // starts by setting them back. A last time of -1 lies before any time on the game clock.
  VibrationManagerTest() {
    VibrationManager::Enabled = true;
    VibrationManager::LogEnabled = true;
    VibrationManager::lastVibrationFrameTime = -1;
    VibrationManager::lastVibrationType = Type::SMALL;
    engine::androidStandIn().reset();
    AndroidVibrationManager::ResetBridgeState();
  }
  // Steps the game clock (1/100 s frames) to the given time.
  void stepTo(double seconds) {
    // Rounds instead of truncating, as a product such as 1.05 * 100 may land just below the whole
    // number and lose a frame. Times must not go backwards within a test, since just the
    // difference to frames_ is stepped.
    const int target = static_cast<int>(std::lround(seconds * 100));
    step(target - frames_, 0.01);
    frames_ = target;
  }
  const std::vector<std::string>& calls() { return engine::androidStandIn().calls(); }
  int oneShots() {
    int n = 0;
    // Counts effects, so it suits tests on SDK 26 or later; the legacy call makes no effect and
    // would not be counted.
    for (const std::string& call : calls()) n += call.starts_with("VibrationEffect.createOneShot") ? 1 : 0;
    return n;
  }

 private:
  // Frames stepped through stepTo(). A direct step() is not counted here, so a stepTo() after one
  // would overshoot its target.
  int frames_ = 0;
};

TEST_F(VibrationManagerTest, OnlyAStrongerTypePassesWithinTheDelay) {
  struct Request {
    double time;
    Type type;
    bool passes;
  };
  // The second SMALL comes 0.05 s after the first and is dropped, while MEDIUM passes 0.01 s later
  // because it is stronger. The last SMALL comes 0.14 s after the MEDIUM, when the delay is over,
  // so being weaker no longer matters.
  const Request timeline[] = {
      {1.00, Type::SMALL, true},  {1.05, Type::SMALL, false},
      {1.06, Type::MEDIUM, true}, {1.12, Type::SMALL, false},  // 0.06 s after the MEDIUM
      {1.20, Type::SMALL, true},
  };
  int passed = 0;
  for (const Request& r : timeline) {
    SCOPED_TRACE(r.time);
    stepTo(r.time);
    // Cleared after stepping, so the one record expected below can come from this request alone.
    logs.clear();
    VibrationManager::Vibrate(r.type);
    passed += r.passes ? 1 : 0;
    EXPECT_EQ(oneShots(), passed);
    ASSERT_EQ(logs.records().size(), 1u);
    const std::string& line = logs.records()[0].message;
    EXPECT_EQ(logs.records()[0].level, LogLevel::Info);
    if (r.passes) {
      EXPECT_EQ(line, r.type == Type::SMALL ? "Vibrate SMALL" : "Vibrate MEDIUM");
      EXPECT_FLOAT_EQ(VibrationManager::lastVibrationFrameTime, static_cast<float>(r.time));
    } else {
      // Stops before the second type, which differs between the two dropped requests: SMALL at
      // 1.05 and MEDIUM at 1.12.
      EXPECT_THAT(line, testing::StartsWith("Vibration ignored (lower or equal type SMALL / "));
      EXPECT_THAT(line, testing::EndsWith(") "));
    }
  }
}

TEST_F(VibrationManagerTest, IgnoredLineNamesBothTypesAndTheElapsedTime) {
  stepTo(2.00);
  VibrationManager::Vibrate(Type::BIG);
  stepTo(2.05);
  VibrationManager::Vibrate(Type::MEDIUM);
  const std::string prefix = "Vibration ignored (lower or equal type MEDIUM / BIG and delay not done ";
  const std::string& line = logs.records().back().message;
  ASSERT_THAT(line, testing::StartsWith(prefix));
  // stof reads the number after the prefix and stops at the closing bracket. The tolerance is
  // there because the elapsed time is the difference of two clock values.
  EXPECT_NEAR(std::stof(line.substr(prefix.size())), 0.05f, 1e-4f);
  EXPECT_FLOAT_EQ(VibrationManager::lastVibrationFrameTime, 2.0f) << "a dropped request keeps the record";
}

TEST_F(VibrationManagerTest, PausedGameClockKeepsWeakerOrEqualRequestsDropped) {
  stepTo(1.00);
  VibrationManager::Vibrate(Type::MEDIUM);
  setTimeScale(0);
  // A hundred frames pass, but the game clock stays at 1.00, so the elapsed time remains 0 and the
  // delay never ends. The second MEDIUM is dropped and BIG passes on strength.
  step(100, 0.01);
  VibrationManager::Vibrate(Type::MEDIUM);
  VibrationManager::Vibrate(Type::BIG);
  EXPECT_EQ(oneShots(), 2) << "only the stronger one";
}

TEST_F(VibrationManagerTest, EachTypeHasItsDurationAndAmplitude) {
  const std::pair<Type, const char*> cases[] = {
      {Type::BIG, "VibrationEffect.createOneShot(300, -1)"},
      {Type::MEDIUM, "VibrationEffect.createOneShot(100, 128)"},
      {Type::SMALL, "VibrationEffect.createOneShot(25, 64)"},
  };
  stepTo(1);
  VibrationManager::Vibrate(Type::SMALL);  // sets the bridge up
  double t = 1;
  for (auto [type, expected] : cases) {
    // The types run from strongest to weakest, so each would be dropped if it followed within the
    // delay. Stepping a full second first lets them through.
    stepTo(t += 1);
    // Clears the recorded calls but not the bridge state, so the list holds just the effect and
    // its vibrate call.
    engine::androidStandIn().reset();
    VibrationManager::Vibrate(type);
    EXPECT_THAT(calls(), ElementsAre(expected, testing::StartsWith("vibrator.vibrate(effect#")));
  }
}

TEST_F(VibrationManagerTest, FirstVibrationSetsTheBridgeUpAndLaterOnesCostTwoCalls) {
  stepTo(1.00);
  VibrationManager::Vibrate(Type::BIG);
  // The default amplitude is not asked for here: BIG hands -1 over itself.
  EXPECT_THAT(calls(),
              ElementsAre("currentActivity", "activity.getSystemService(\"vibrator\")", "Build.VERSION.SDK_INT",
                          "VibrationEffect.createOneShot(300, -1)", "vibrator.vibrate(effect#1)"));
  engine::androidStandIn().reset();
  stepTo(1.50);
  VibrationManager::Vibrate(Type::SMALL);
  EXPECT_THAT(calls(), ElementsAre("VibrationEffect.createOneShot(25, 64)", "vibrator.vibrate(effect#1)"));
}

TEST_F(VibrationManagerTest, SdkBelow26TakesTheLegacyCall) {
  // Must be set before the first vibration, as the bridge asks for the SDK level once and keeps
  // the answer.
  engine::androidStandIn().settings.sdkInt = 25;
  stepTo(1.00);
  VibrationManager::Vibrate(Type::BIG);
  EXPECT_THAT(calls(), ElementsAre("currentActivity", "activity.getSystemService(\"vibrator\")",
                                   "Build.VERSION.SDK_INT", "vibrator.vibrate(300)"));
}

TEST_F(VibrationManagerTest, DisabledReachesNothingAndKeepsTheRecord) {
  VibrationManager::Enabled = false;
  stepTo(1.00);
  VibrationManager::Vibrate(Type::BIG);
  // Not even the bridge's set-up calls are made, so the switch is checked before anything touches
  // the platform.
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(VibrationManager::lastVibrationFrameTime, -1);
  EXPECT_EQ(VibrationManager::lastVibrationType, Type::SMALL);
  EXPECT_TRUE(logs.contains(LogLevel::Info, "Vibration disabled"));
}

TEST_F(VibrationManagerTest, LogEnabledOffSilencesEveryDecision) {
  VibrationManager::LogEnabled = false;
  stepTo(1.00);
  VibrationManager::Vibrate(Type::SMALL);  // passes
  VibrationManager::Vibrate(Type::SMALL);  // dropped
  VibrationManager::Enabled = false;
  VibrationManager::Vibrate(Type::SMALL);  // disabled
  // The first request still vibrates and the other two are still refused, so turning the log off
  // changes no decision.
  EXPECT_EQ(oneShots(), 1);
  EXPECT_TRUE(logs.records().empty());
}

}  // namespace vibration_manager_test
