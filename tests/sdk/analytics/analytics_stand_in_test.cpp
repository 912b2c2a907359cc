// The analytics SDK stand-in: one JSON line per progression event, on disk before the
// call returns, and the tracking authorisation answered at once.
#include "sdk/analytics/analytics_stand_in.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/system/application.h"
#include "engine/system/file_io.h"
#include "tests/harness/harness.h"

namespace {

using engine::ProgressionStatus;

class AnalyticsStandInTest : public ::testing::Test {
 protected:
  AnalyticsStandInTest() {
    engine::ApplicationConfig config;
    config.dataDir = dir.path();
    engine::Application::configure(config);
    sdk.reset();
  }
  ~AnalyticsStandInTest() override { sdk.reset(); }

  std::vector<nlohmann::json> lines() const {
    std::vector<nlohmann::json> out;
    // Read from disk again on each call, so a test sees what has really been written. A missing
    // file counts as no lines, and a line that is not valid JSON throws and fails the test.
    std::istringstream text(engine::readFile(dir.path() / "analytics.jsonl").value_or(""));
    for (std::string line; std::getline(text, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }

  testing_support::TempDir dir;
  engine::AnalyticsStandIn& sdk = engine::analyticsStandIn();
};

TEST_F(AnalyticsStandInTest, EveryEventIsOneJsonLineOnDiskAtOnce) {
  sdk.addProgressionEvent(ProgressionStatus::Start, "level_1");
  // An assertion that stops the test, since the checks below index the first line.
  ASSERT_EQ(lines().size(), 1u) << "flushed before the next event";
  EXPECT_EQ(lines()[0]["status"], "start");
  EXPECT_EQ(lines()[0]["progression"], "level_1");
  // Optional fields are left out rather than written empty: no score was passed and no build
  // version is set yet. An event sent before initialize() is still recorded, marked as not
  // initialised.
  EXPECT_FALSE(lines()[0].contains("score"));
  EXPECT_FALSE(lines()[0].contains("build"));
  EXPECT_EQ(lines()[0]["initialized"], false);

  sdk.initialize();
  sdk.setBuildVersion("1.4");
  sdk.addProgressionEvent(ProgressionStatus::Fail, "game", 57);
  sdk.addProgressionEvent(ProgressionStatus::Complete, "level_level_1", -3);
  const auto all = lines();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1]["status"], "fail");
  EXPECT_EQ(all[1]["score"], 57);
  EXPECT_EQ(all[1]["build"], "1.4");
  EXPECT_EQ(all[1]["initialized"], true);
  EXPECT_EQ(all[2]["status"], "complete");
  EXPECT_EQ(all[2]["progression"], "level_level_1");
  // A negative score is written as it is.
  EXPECT_EQ(all[2]["score"], -3);
  EXPECT_TRUE(all[2]["time"].is_number_integer());
  EXPECT_EQ(sdk.events().size(), 3u);
}

// A long run keeps only the latest events in memory; the file has them all.
TEST_F(AnalyticsStandInTest, MemoryKeepsABoundedTailOfEvents) {
  const int count = static_cast<int>(engine::AnalyticsStandIn::kMaxKeptEvents) + 10;
  for (int i = 0; i < count; ++i) sdk.addProgressionEvent(ProgressionStatus::Start, "level_" + std::to_string(i));
  ASSERT_LE(sdk.events().size(), engine::AnalyticsStandIn::kMaxKeptEvents);
  // Between half the limit and the limit may be kept, which leaves room for dropping old events in
  // batches.
  ASSERT_GE(sdk.events().size(), engine::AnalyticsStandIn::kMaxKeptEvents / 2);
  EXPECT_EQ(sdk.events().back().progression, "level_" + std::to_string(count - 1));
  // The kept events must be an unbroken tail. With 110 sent and 60 kept, the first is level_50 and
  // the last level_109.
  EXPECT_EQ(sdk.events().front().progression, "level_" + std::to_string(count - sdk.events().size()));
  EXPECT_EQ(lines().size(), static_cast<std::size_t>(count));
}

// An events file that is not a regular file is refused with one line while it lasts, never
// waited on; the run goes on, and appends again once the file is one.
TEST_F(AnalyticsStandInTest, AnEventsFileThatIsNotAFileIsRefused) {
  // Needed here because this fixture, unlike SceneTest, captures no log itself.
  testing_support::LogCapture logs;
  const auto file = engine::AnalyticsStandIn::eventsFile();
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  sdk.addProgressionEvent(ProgressionStatus::Start, "level_1");
  sdk.addProgressionEvent(ProgressionStatus::Fail, "level_1", 3);
  const std::string line = "Analytics: could not append an event: " + file.string() + ": not a file";
  EXPECT_EQ(logs.countContaining(line), 1);
  // Both refused events are still kept in memory.
  EXPECT_EQ(sdk.events().size(), 2u);
  EXPECT_TRUE(std::filesystem::is_fifo(file));
  std::filesystem::remove(file);
  sdk.addProgressionEvent(ProgressionStatus::Start, "level_2");
  // Only the new event is in the file; the two refused earlier are not written afterwards.
  EXPECT_EQ(lines().size(), 1u);
  std::filesystem::remove(file);
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  sdk.addProgressionEvent(ProgressionStatus::Start, "level_3");
  EXPECT_EQ(logs.countContaining(line), 2) << "a new failure after a success is told again";
}

TEST_F(AnalyticsStandInTest, TrackingIsAnsweredAtOnceWithTheConfiguredOutcome) {
  struct Listener : engine::TrackingAuthorizationListener {
    void onTrackingAuthorized() override { answers += "authorized "; }
    void onTrackingDenied() override { answers += "denied "; }
    void onTrackingNotDetermined() override { answers += "notDetermined "; }
    void onTrackingRestricted() override { answers += "restricted "; }
    std::string answers;
  } listener;
  for (auto answer : {engine::TrackingAuthorization::Authorized, engine::TrackingAuthorization::Denied,
                      engine::TrackingAuthorization::NotDetermined, engine::TrackingAuthorization::Restricted}) {
    sdk.reset(answer);
    // The listener is called before this returns, so the answers gather in the order of the loop
    // with no frames or waiting between them.
    sdk.requestTrackingAuthorization(listener);
  }
  EXPECT_EQ(listener.answers, "authorized denied notDetermined restricted ");
}

}  // namespace
