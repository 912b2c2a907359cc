// The rating page of the running platform, and the screen orientation following the
// device's auto-rotate setting through the Android bridge on focus gains.
#include <gmock/gmock.h>

#include "engine/system/application.h"
#include "sdk/android/android_stand_in.h"
#include "tests/harness/harness.h"
#include "toolkit/app_utils/rating_manager.h"
#include "toolkit/app_utils/screen_autorotation.h"

namespace {

using engine::RuntimePlatform;
using testing::ElementsAre;
using VORN::OndraToolkit::RatingConf;
using VORN::OndraToolkit::RatingManager;
using VORN::OndraToolkit::ScreenAutorotation;

// The url handler is static on Application, so the fixture collects opened pages through a lambda
// that points back at it.
class RatingManagerTest : public testing_support::SceneTest {
 protected:
  RatingManagerTest() {
    engine::Application::setUrlHandler([this](const std::string& url) { opened.push_back(url); });
  }
  // Clears the handler because the lambda captures this fixture. Left in place, a later call would
  // push into a vector that no longer exists.
  ~RatingManagerTest() override { engine::Application::setUrlHandler(nullptr); }

  std::vector<std::string> opened;
};

TEST_F(RatingManagerTest, OpensTheFirstPageForTheRunningPlatform) {
  RatingManager::TryOpenRating();
  EXPECT_TRUE(
      logs.contains(engine::LogLevel::Error, "TryOpenRating but there is not RatingManager instance in the scene."));

  const RuntimePlatform running = engine::Application::platform();
  // Picks a platform that differs from the running one wherever the test runs: Android gives
  // IPhonePlayer, everything else gives Android.
  const RuntimePlatform other =
      running == RuntimePlatform::Android ? RuntimePlatform::IPhonePlayer : RuntimePlatform::Android;
  RatingConf conf;
  conf.platformsConf = {{other, "https://other.example/rate"},
                        {running, "https://store.example/first"},
                        {running, "https://store.example/second"}};
  auto* manager = create("Rating")->addComponent<RatingManager>();
  // The manager holds a pointer to the local conf, so the erase further down reaches it without a
  // new assignment.
  manager->conf = &conf;
  RatingManager::TryOpenRating();
  EXPECT_THAT(opened, ElementsAre("https://store.example/first"));

  // Removes both entries of the running platform and leaves the other one. With no match,
  // OpenRating returns false and the opened list keeps its single page.
  conf.platformsConf.erase(conf.platformsConf.begin() + 1, conf.platformsConf.end());
  EXPECT_FALSE(manager->OpenRating());
  EXPECT_TRUE(logs.contains(engine::LogLevel::Error, "OpenRating called but no conf defined for current platform."));
  EXPECT_EQ(opened.size(), 1u);
}

class ScreenAutorotationTest : public testing_support::SceneTest {
 protected:
  // The screen settings are global and changed in place by the tests, so a copy is taken here and
  // put back by the destructor.
  ScreenAutorotationTest() : saved(engine::Application::screen()) {
    create("Rotation")->addComponent<ScreenAutorotation>();
  }
  ~ScreenAutorotationTest() override {
    engine::Application::screen() = saved;
    engine::androidStandIn().reset();
  }

  // Sets what the device reports. The map is emptied first, so nullopt leaves the key absent and
  // the bridge has no value to return.
  void deviceSetting(std::optional<int> value) {
    engine::AndroidStandInSettings settings;
    settings.systemSettings.clear();
    if (value) settings.systemSettings["accelerometer_rotation"] = *value;
    engine::androidStandIn().reset(settings);
  }
  std::vector<bool> allowed() const {
    const engine::ScreenSettings& s = engine::Application::screen();
    return {s.autorotateToPortrait, s.autorotateToPortraitUpsideDown, s.autorotateToLandscapeLeft,
            s.autorotateToLandscapeRight};
  }

  const engine::ScreenSettings saved;
};

TEST_F(ScreenAutorotationTest, FollowsTheDeviceSettingOnFocusGains) {
  // Starts fixed to Portrait with all four directions allowed, so that a setting of 0 has to
  // change both the flags and the orientation.
  engine::Application::screen() = {engine::ScreenOrientation::Portrait, true, true, true, true};
  deviceSetting(0);
  scene->notifyFocus(false);  // losing focus does nothing
  EXPECT_TRUE(engine::androidStandIn().calls().empty());
  scene->notifyFocus(true);
  EXPECT_THAT(engine::androidStandIn().calls(),
              ElementsAre("currentActivity", "activity.getContentResolver()",
                          "Settings.System.getInt(contentResolver, \"accelerometer_rotation\")"));
  // A device setting of 0 forbids all four directions, yet the orientation still moves from
  // Portrait to AutoRotation.
  EXPECT_THAT(allowed(), ElementsAre(false, false, false, false));
  EXPECT_EQ(engine::Application::screen().orientation, engine::ScreenOrientation::AutoRotation);

  deviceSetting(1);  // the player turned auto-rotate on meanwhile
  scene->notifyFocus(true);
  EXPECT_THAT(allowed(), ElementsAre(true, true, true, true));
}

TEST_F(ScreenAutorotationTest, AFailingBridgeLeavesTheOrientationAlone) {
  // The alternating flags differ from all-on and all-off, so a write of either result after the
  // failed read would show.
  engine::Application::screen() = {engine::ScreenOrientation::Portrait, true, false, true, false};
  deviceSetting(std::nullopt);
  scene->notifyFocus(true);
  EXPECT_EQ(logs.countContaining("accelerometer_rotation"), 1);
  EXPECT_THAT(allowed(), ElementsAre(true, false, true, false));
  EXPECT_EQ(engine::Application::screen().orientation, engine::ScreenOrientation::Portrait);
}

}  // namespace
