#pragma once
// The advertising SDK as the game's ad provider sees it: a platform check, initialisation
// with an initialisation listener, readiness per placement, full-screen shows reported to
// every registered show listener, and one banner (position, load, show, hide). Everything
// runs and answers on the main thread.
//
// No network SDK is linked into this build: adsSdk() is the stand-in of ads_stand_in.h,
// which simulates fill, delays, errors and the adverts themselves.

#include <functional>
#include <memory>
#include <string>

namespace engine {

enum class AdShowResult { Finished, Skipped, Failed };

enum class AdsInitializationError { UNKNOWN, INTERNAL_ERROR, INVALID_ARGUMENT, AD_BLOCKER_DETECTED };
// The error code's name, e.g. "INTERNAL_ERROR".
const char* adsInitializationErrorName(AdsInitializationError error);

enum class BannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };

class AdsInitializationListener {
 public:
  virtual ~AdsInitializationListener() = default;
  virtual void onInitializationComplete() = 0;
  virtual void onInitializationFailed(AdsInitializationError error, const std::string& message) = 0;
};

// Show listeners hear about every show, whichever placement they were registered for.
class AdsShowListener {
 public:
  virtual ~AdsShowListener() = default;
  virtual void onAdsReady(const std::string& placementId) = 0;
  virtual void onAdsError(const std::string& message) = 0;
  virtual void onAdsStart(const std::string& placementId) = 0;
  virtual void onAdsFinish(const std::string& placementId, AdShowResult result) = 0;
};

class AdsSdk {
 public:
  virtual ~AdsSdk() = default;

  virtual bool isSupported() const = 0;
  // Answers the listener once, later, with complete or failed. The listener must stay
  // alive until then or be forgotten first.
  virtual void initialize(const std::string& gameId, bool testMode, bool enablePerPlacementLoad,
                          AdsInitializationListener* listener) = 0;
  virtual void forgetInitializationListener(const AdsInitializationListener* listener) = 0;
  virtual bool isInitialized() const = 0;
  virtual bool isReady(const std::string& placementId) const = 0;

  // The SDK shares ownership of its show listeners until they are removed; removing one
  // from inside its own callback is safe.
  virtual void addListener(std::shared_ptr<AdsShowListener> listener) = 0;
  virtual void removeListener(const AdsShowListener* listener) = 0;
  virtual void show(const std::string& placementId) = 0;

  virtual void setBannerPosition(BannerPosition position) = 0;
  // Exactly one of the callbacks runs, later.
  virtual void loadBanner(const std::string& placementId, std::function<void()> onLoaded,
                          std::function<void(const std::string&)> onError) = 0;
  virtual void showBanner(const std::string& placementId) = 0;
  // With destroyBanner the banner must be loaded again before it can show.
  virtual void hideBanner(bool destroyBanner) = 0;
};

AdsSdk& adsSdk();

}  // namespace engine
