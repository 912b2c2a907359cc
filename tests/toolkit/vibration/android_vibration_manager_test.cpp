// The Android vibration bridge: effect-based calls from SDK 26, legacy calls below, and
// every answer that cannot change asked once.
#include "toolkit/vibration/android_vibration_manager.h"

#include <gmock/gmock.h>

#include "sdk/android/android_stand_in.h"

namespace android_vibration_manager_test {

using testing::ElementsAre;

class AndroidVibrationManagerTest : public testing::Test {
 protected:
  void setUp(int sdk) {
    engine::AndroidStandInSettings settings;
    settings.sdkInt = sdk;
    engine::androidStandIn().reset(settings);
    AndroidVibrationManager::ResetBridgeState();
    AndroidVibrationManager::HasVibrator();  // the set-up calls, out of the way
    // Empties the call list while the bridge keeps the vibrator it has just looked up. The SDK
    // level has not been asked yet, so it still appears first in the lists below.
    engine::androidStandIn().reset(settings);
  }
  const std::vector<std::string>& calls() { return engine::androidStandIn().calls(); }
};

TEST_F(AndroidVibrationManagerTest, EffectsFromSdk26) {
  setUp(26);
  AndroidVibrationManager::CreateOneShot(40);
  AndroidVibrationManager::CreateOneShot(50);
  AndroidVibrationManager::CreateWaveform({0, 20, 30, 40}, -1);
  AndroidVibrationManager::CreateWaveform({0, 20}, {0, 200}, 0);
  AndroidVibrationManager::Cancel();
  // The SDK level and the default amplitude appear once although two one-shots use them. An
  // omitted amplitude goes out as -1.
  EXPECT_THAT(calls(), ElementsAre("Build.VERSION.SDK_INT", "VibrationEffect.DEFAULT_AMPLITUDE",
                                   "VibrationEffect.createOneShot(40, -1)", "vibrator.vibrate(effect#1)",
                                   "VibrationEffect.createOneShot(50, -1)", "vibrator.vibrate(effect#2)",
                                   "VibrationEffect.createWaveform([0, 20, 30, 40], -1)", "vibrator.vibrate(effect#3)",
                                   "VibrationEffect.createWaveform([0, 20], [0, 200], 0)", "vibrator.vibrate(effect#4)",
                                   "vibrator.cancel()"));
}

TEST_F(AndroidVibrationManagerTest, LegacyCallsBelowSdk26IgnoreAmplitudes) {
  setUp(25);
  AndroidVibrationManager::CreateOneShot(40);
  AndroidVibrationManager::CreateOneShot(50, 200);
  AndroidVibrationManager::CreateWaveform({0, 20}, {0, 200}, 0);
  // Below SDK 26 the answer is false without asking the vibrator, so the list shows no call for
  // it.
  EXPECT_FALSE(AndroidVibrationManager::HasAmplituideControl());
  EXPECT_THAT(calls(), ElementsAre("Build.VERSION.SDK_INT", "vibrator.vibrate(40)", "vibrator.vibrate(50)",
                                   "vibrator.vibrate([0, 20], 0)"));
}

TEST_F(AndroidVibrationManagerTest, CapabilitiesAreAskedOnce) {
  engine::AndroidStandInSettings settings;
  settings.hasVibrator = false;
  settings.hasAmplitudeControl = false;
  engine::androidStandIn().reset(settings);
  AndroidVibrationManager::ResetBridgeState();
  // The second round must add no calls. Both answers are false, so the bridge has to tell a stored
  // false from a question not yet asked.
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(AndroidVibrationManager::HasVibrator());
    EXPECT_FALSE(AndroidVibrationManager::HasAmplituideControl());
  }
  // Stays true with no vibrator present and adds no call of its own.
  EXPECT_TRUE(AndroidVibrationManager::IsSupport());
  EXPECT_THAT(calls(),
              ElementsAre("currentActivity", "activity.getSystemService(\"vibrator\")", "vibrator.hasVibrator()",
                          "Build.VERSION.SDK_INT", "vibrator.hasAmplitudeControl()"));
}

}  // namespace android_vibration_manager_test
