/*
 * Records each progression event twice: in a bounded list in memory and as one JSON line appended
 * to a file in the persistent data folder. Both addProgressionEvent overloads end in record, which
 * stamps the line with the build version and initialisation state of that moment, so both should
 * be set before the first event. An event sent earlier is still written, marked as not
 * initialised.
 */
#include "sdk/analytics/analytics_stand_in.h"

#include <chrono>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/system/application.h"
#include "engine/system/file_io.h"

namespace engine {
namespace {

// Names match exactly, including case: "Authorized" or an empty value is logged and the fallback
// is used.
TrackingAuthorization answerFromEnvironment(TrackingAuthorization fallback) {
  const char* value = std::getenv("SA_ANALYTICS_TRACKING");
  if (!value) return fallback;
  static const std::map<std::string, TrackingAuthorization> names = {
      {"authorized", TrackingAuthorization::Authorized},
      {"denied", TrackingAuthorization::Denied},
      {"notDetermined", TrackingAuthorization::NotDetermined},
      {"restricted", TrackingAuthorization::Restricted}};
  const auto it = names.find(value);
  if (it != names.end()) return it->second;
  logWarning(std::string("Ignoring SA_ANALYTICS_TRACKING=") + value + ": not a valid value");
  return fallback;
}

long long wallClockMilliseconds() {
  using namespace std::chrono;
  // Wall-clock time can step backwards when the system clock is changed, so the order of the
  // lines, not this value, gives the order of events.
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

const char* progressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Complete:
      return "complete";
    case ProgressionStatus::Fail:
      return "fail";
    case ProgressionStatus::Start:
      break;
  }
  return "start";
}

AnalyticsStandIn::AnalyticsStandIn() : trackingAnswer(answerFromEnvironment(TrackingAuthorization::Authorized)) {}

// Takes the answer as given, without reading the environment again, and leaves the events file
// untouched.
void AnalyticsStandIn::reset(TrackingAuthorization answer) {
  trackingAnswer = answer;
  initialized_ = false;
  buildVersion_.clear();
  events_.clear();
  appendError_.clear();
}

// The listener is called before this returns and is not kept, so it must be ready to handle the
// answer when passed in.
void AnalyticsStandIn::requestTrackingAuthorization(TrackingAuthorizationListener& listener) {
  switch (trackingAnswer) {
    case TrackingAuthorization::Authorized:
      return listener.onTrackingAuthorized();
    case TrackingAuthorization::Denied:
      return listener.onTrackingDenied();
    case TrackingAuthorization::NotDetermined:
      return listener.onTrackingNotDetermined();
    case TrackingAuthorization::Restricted:
      return listener.onTrackingRestricted();
  }
}

void AnalyticsStandIn::addProgressionEvent(ProgressionStatus status, const std::string& progression) {
  // Without a score the key is left out of the line, which keeps it distinct from a score of 0.
  record({status, progression, std::nullopt});
}

void AnalyticsStandIn::addProgressionEvent(ProgressionStatus status, const std::string& progression, int score) {
  record({status, progression, score});
}

std::filesystem::path AnalyticsStandIn::eventsFile() { return Application::persistentDataPath() / "analytics.jsonl"; }

void AnalyticsStandIn::record(AnalyticsEvent event) {
  nlohmann::ordered_json line;
  line["status"] = progressionStatusName(event.status);
  line["progression"] = event.progression;
  if (event.score) line["score"] = *event.score;
  if (!buildVersion_.empty()) line["build"] = buildVersion_;
  line["initialized"] = initialized_;
  line["time"] = wallClockMilliseconds();
  // Dropping the older half at once makes shifting the rest a rare cost; the file still keeps the
  // dropped events.
  if (events_.size() >= kMaxKeptEvents) events_.erase(events_.begin(), events_.begin() + kMaxKeptEvents / 2);
  events_.push_back(std::move(event));

  const std::filesystem::path file = eventsFile();
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  // Invalid UTF-8 is replaced, where the default handler would throw. Without indentation, and
  // with line breaks in strings escaped, each event stays on one line.
  const std::string error =
      appendToFile(file, line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n');
  // One line while the same failure lasts, not one per event.
  if (!error.empty() && error != appendError_) logError("Analytics: could not append an event: " + error);
  // A success stores an empty text, so the same failure is logged again if it returns later.
  appendError_ = error;
}

// The instance can change with the current scene, so callers should not hold the reference across
// scenes.
AnalyticsStandIn& analyticsStandIn() {
  if (Scene* scene = Scene::current())
    if (AnalyticsStandIn* provided = scene->findSubsystem<AnalyticsStandIn>()) return *provided;
  thread_local AnalyticsStandIn standIn;
  return standIn;
}

AnalyticsSdk& analyticsSdk() { return analyticsStandIn(); }

}  // namespace engine
