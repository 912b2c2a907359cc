// The Android stand-in answers from its settings and fails where Android would.
#include "sdk/android/android_stand_in.h"

#include <gmock/gmock.h>

namespace android_stand_in_test {

using engine::AndroidError;
using testing::ElementsAre;

class AndroidStandInTest : public testing::Test {
 protected:
  AndroidStandInTest() { standIn.reset(); }
  engine::AndroidStandIn standIn;
};

TEST_F(AndroidStandInTest, IsTheBridgeAwayFromAndroid) {
  EXPECT_EQ(&engine::androidBridge(), &engine::androidStandIn());
}

TEST_F(AndroidStandInTest, AnswersTheAutorotationSettingFromSettings) {
  standIn.settings.systemSettings["accelerometer_rotation"] = 0;
  auto resolver = standIn.getContentResolver(standIn.currentActivity());
  EXPECT_EQ(standIn.settingsSystemGetInt(resolver, "accelerometer_rotation"), 0);
  // Each call leaves one line of text in order, with object arguments written by name and strings
  // in quotes.
  EXPECT_THAT(standIn.calls(), ElementsAre("currentActivity", "activity.getContentResolver()",
                                           "Settings.System.getInt(contentResolver, \"accelerometer_rotation\")"));
}

TEST_F(AndroidStandInTest, ALongRunKeepsOnlyItsRecentCalls) {
  auto vibrator = standIn.getSystemService(standIn.currentActivity(), "vibrator");
  for (std::size_t i = 0; i < 3 * engine::AndroidStandIn::kMaxKeptCalls; ++i)
    standIn.vibratorVibrate(vibrator, static_cast<std::int64_t>(i + 1));
  EXPECT_LE(standIn.calls().size(), engine::AndroidStandIn::kMaxKeptCalls);
  EXPECT_GE(standIn.calls().size(), engine::AndroidStandIn::kMaxKeptCalls / 2);
  EXPECT_EQ(standIn.calls().back(),
            "vibrator.vibrate(" + std::to_string(3 * engine::AndroidStandIn::kMaxKeptCalls) + ")");
}

// Effects are handed out again once released: one still held keeps what it plays.
TEST_F(AndroidStandInTest, AnEffectStillHeldKeepsItsNameAndTiming) {
  auto vibrator = standIn.getSystemService(standIn.currentActivity(), "vibrator");
  auto held = standIn.vibrationEffectCreateOneShot(30, 40);
  // The held effect is number 1 and these are 2 to 21, each released before the next round. The
  // numbers keep rising even when an effect object is used again.
  for (int i = 0; i < 20; ++i) standIn.vibratorVibrate(vibrator, standIn.vibrationEffectCreateOneShot(10 + i, 5));
  standIn.vibratorVibrate(vibrator, held);
  EXPECT_EQ(standIn.calls().back(), "vibrator.vibrate(effect#1)");
  // The entry before the last is the loop's final vibration.
  EXPECT_EQ(standIn.calls()[standIn.calls().size() - 2], "vibrator.vibrate(effect#21)");
  std::vector<engine::AndroidObjectRef> many;
  // Twelve effects held at once must all stay distinct. They carry on from 21, so they are numbers
  // 22 to 33.
  for (int i = 0; i < 12; ++i) many.push_back(standIn.vibrationEffectCreateOneShot(10, 5));
  for (std::size_t i = 0; i < many.size(); ++i) {
    standIn.vibratorVibrate(vibrator, many[i]);
    EXPECT_EQ(standIn.calls().back(), "vibrator.vibrate(effect#" + std::to_string(22 + i) + ")");
  }
}

TEST_F(AndroidStandInTest, FailsWhereAndroidWould) {
  auto vibrator = standIn.getSystemService(standIn.currentActivity(), "vibrator");
  auto resolver = standIn.getContentResolver(standIn.currentActivity());
  EXPECT_THROW(standIn.settingsSystemGetInt(resolver, "no_such_setting"), AndroidError);
  EXPECT_THROW(standIn.vibrationEffectCreateOneShot(0, 10), AndroidError) << "duration must be positive";
  EXPECT_THROW(standIn.vibrationEffectCreateOneShot(10, 0), AndroidError) << "amplitude 0 is refused";
  // Amplitude runs from 1 to 255, so 256 is the first value too high.
  EXPECT_THROW(standIn.vibrationEffectCreateOneShot(10, 256), AndroidError);
  EXPECT_THROW(standIn.vibratorVibrate(nullptr, 10), AndroidError) << "a null object";
  // The vibrator is valid here and the effect reference is empty, the reverse of the null check
  // above.
  EXPECT_THROW(standIn.vibratorVibrate(vibrator, engine::AndroidObjectRef()), AndroidError);
  // Read at the time of each call, so lowering it now affects the vibrator already obtained. The
  // effect arguments below are valid, which leaves the SDK level as the reason for the failure.
  standIn.settings.sdkInt = 25;
  EXPECT_THROW(standIn.vibrationEffectCreateOneShot(10, 255), AndroidError) << "no VibrationEffect before SDK 26";
  EXPECT_THROW(standIn.vibrationEffectDefaultAmplitude(), AndroidError);
  // Vibrating by plain duration needs no effect object and still works on the older level.
  EXPECT_NO_THROW(standIn.vibratorVibrate(vibrator, 10));
}

}  // namespace android_stand_in_test
