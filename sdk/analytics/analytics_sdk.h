#pragma once
// The analytics SDK as the game sees it: initialisation, the build version, the iOS
// tracking authorisation request and progression events. Main thread only.
//
// No analytics service is linked into this build: analyticsSdk() is the stand-in of
// analytics_stand_in.h, which writes every event to a file in the data folder.

#include <string>

namespace engine {

enum class ProgressionStatus { Start, Complete, Fail };
// "start", "complete", "fail".
const char* progressionStatusName(ProgressionStatus status);

enum class TrackingAuthorization { Authorized, Denied, NotDetermined, Restricted };

class TrackingAuthorizationListener {
 public:
  virtual ~TrackingAuthorizationListener() = default;
  virtual void onTrackingAuthorized() = 0;
  virtual void onTrackingDenied() = 0;
  virtual void onTrackingNotDetermined() = 0;
  virtual void onTrackingRestricted() = 0;
};

class AnalyticsSdk {
 public:
  virtual ~AnalyticsSdk() = default;

  virtual void initialize() = 0;
  virtual bool isInitialized() const = 0;
  // The build version reported on every platform.
  virtual void setBuildVersion(const std::string& version) = 0;
  // Reports exactly one outcome to the listener (at once where no prompt is needed).
  virtual void requestTrackingAuthorization(TrackingAuthorizationListener& listener) = 0;
  virtual void addProgressionEvent(ProgressionStatus status, const std::string& progression) = 0;
  virtual void addProgressionEvent(ProgressionStatus status, const std::string& progression, int score) = 0;
};

AnalyticsSdk& analyticsSdk();

}  // namespace engine
