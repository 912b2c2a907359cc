#pragma once
// The analytics SDK away from an analytics service. Every progression event is appended
// as one compact JSON object per line to analytics.jsonl in the persistent data folder
// and flushed before the call returns, e.g.
//   {"status":"complete","progression":"level_3","score":57,"build":"0.1","initialized":true,"time":1718000000123}
// "score" is present only for events that carry one, "build" once a build version was
// set; "time" is the wall clock in milliseconds since 1970. A data file that is not a
// regular file (a FIFO, a folder) is refused with one error line while it lasts, never
// waited on. The
// run's most recent events are also kept in memory (events()).
//
// The tracking authorisation request answers at once with `trackingAnswer`, which the
// environment variable SA_ANALYTICS_TRACKING=authorized|denied|notDetermined|restricted
// sets (a value that does not parse is logged and ignored). Main thread only.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sdk/analytics/analytics_sdk.h"

namespace engine {

struct AnalyticsEvent {
  ProgressionStatus status = ProgressionStatus::Start;
  std::string progression;
  std::optional<int> score;

  bool operator==(const AnalyticsEvent&) const = default;
};

class AnalyticsStandIn final : public AnalyticsSdk {
 public:
  AnalyticsStandIn();

  TrackingAuthorization trackingAnswer = TrackingAuthorization::Authorized;

  // Forgets the run's state and events (the file stays) and answers tracking requests
  // with the given outcome.
  void reset(TrackingAuthorization answer = TrackingAuthorization::Authorized);

  void initialize() override { initialized_ = true; }
  bool isInitialized() const override { return initialized_; }
  void setBuildVersion(const std::string& version) override { buildVersion_ = version; }
  void requestTrackingAuthorization(TrackingAuthorizationListener& listener) override;
  void addProgressionEvent(ProgressionStatus status, const std::string& progression) override;
  void addProgressionEvent(ProgressionStatus status, const std::string& progression, int score) override;

  const std::string& buildVersion() const { return buildVersion_; }
  // The most recent events, oldest first: a long run keeps only the last kMaxKeptEvents.
  static constexpr std::size_t kMaxKeptEvents = 4096;
  const std::vector<AnalyticsEvent>& events() const { return events_; }
  // The file events are appended to: analytics.jsonl in the persistent data folder.
  static std::filesystem::path eventsFile();

 private:
  void record(AnalyticsEvent event);

  bool initialized_ = false;
  std::string buildVersion_;
  std::vector<AnalyticsEvent> events_;
  std::string appendError_;  // the last append's failure, logged once
};

// The stand-in behind analyticsSdk(): the one a run handed to the current scene
// (Scene::provide, see app/session.h), else a default one of this thread's.
AnalyticsStandIn& analyticsStandIn();

}  // namespace engine
