#pragma once
// The advertising SDK away from an ad network: every placement fills and shows on the
// desktop, over the game, with results the player (or a setting) chooses.
//
// - initialize answers after `initializeDelay` real seconds: complete, or failed with
//   INTERNAL_ERROR and `initializeFailure` when that is set (INVALID_ARGUMENT for an
//   empty game id, INTERNAL_ERROR "Platform not supported" when `supported` is off).
// - Once initialised, every placement in `placements` loads: each attempt takes
//   `loadDelay` real seconds and fills with the chance `fillRate` (otherwise it tries
//   again); a filled placement is ready and reports onAdsReady. A shown placement loads
//   again after its show. Placements load whether or not per-placement loading was asked.
// - show draws a full-screen simulated video advert (ads_stand_in_overlay.h): a countdown
//   of `videoDuration` real seconds (it runs while the game clock is paused), then a
//   close control that reports Finished; while it runs, a skip control reports Skipped
//   when `allowSkip`. `forcedResult` answers without the player: Finished once the
//   countdown has run, Skipped or Failed or an error in the frame after the show. A show of
//   a placement that is not ready, before initialisation or during another show reports
//   an error later, from the frame loop.
// - The banner loads after `bannerLoadDelay` real seconds, or fails with
//   `bannerLoadFailure` when that is set (or when not initialised); showing a loaded
//   banner draws a strip at its position until it is hidden.
//
// Settings come from the code defaults, then an AdsStandInConfig component in the scene
// (authored with the content), then these environment variables, so that players and
// test scripts can provoke every result:
//   SA_ADS_SUPPORTED=0|1        SA_ADS_INIT_DELAY=seconds   SA_ADS_INIT_FAILURE=message
//   SA_ADS_FILL_RATE=0..1       SA_ADS_LOAD_DELAY=seconds   SA_ADS_BANNER_DELAY=seconds
//   SA_ADS_BANNER_FAILURE=message                            SA_ADS_VIDEO_SECONDS=seconds
//   SA_ADS_ALLOW_SKIP=0|1       SA_ADS_FORCED_RESULT=none|finished|skipped|failed|error
// Values that do not parse are logged and ignored.
//
// Time moves only while a scene runs: the stand-in's overlay object, created in the
// current scene at the first call that needs it, advances it each frame by the real frame
// time. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "sdk/ads/ads_sdk.h"

namespace engine {

class GameObject;

enum class AdsForcedResult { None, Finished, Skipped, Failed, Error };

struct AdsStandInSettings {
  bool supported = true;
  float initializeDelay = 0.5f;
  std::string initializeFailure;
  float fillRate = 1.0f;
  float loadDelay = 1.0f;
  float bannerLoadDelay = 0.5f;
  std::string bannerLoadFailure;
  float videoDuration = 5.0f;
  bool allowSkip = true;
  AdsForcedResult forcedResult = AdsForcedResult::None;
  std::vector<std::string> placements{"video", "rewardedVideo", "banner"};
};

// Applies the environment variables above over the given settings.
AdsStandInSettings withEnvironment(AdsStandInSettings settings);

class AdsStandIn final : public AdsSdk {
 public:
  // The fill draws are seeded from this thread's generator (engine/math/random.h).
  AdsStandIn();
  // Seeds the fill draws (a run's session seeds them from the run's seed).
  void seed(std::uint64_t seed) { random_.seed(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32))); }

  const AdsStandInSettings& settings() const { return settings_; }
  // Content settings, with the environment applied over them.
  void configure(const AdsStandInSettings& settings) { settings_ = withEnvironment(settings); }
  // Forgets every state, listener and pending answer, and takes exactly these settings.
  void reset(AdsStandInSettings settings = {});

  bool isSupported() const override { return settings_.supported; }
  void initialize(const std::string& gameId, bool testMode, bool enablePerPlacementLoad,
                  AdsInitializationListener* listener) override;
  void forgetInitializationListener(const AdsInitializationListener* listener) override;
  bool isInitialized() const override { return initialized_; }
  bool isReady(const std::string& placementId) const override;
  void addListener(std::shared_ptr<AdsShowListener> listener) override;
  void removeListener(const AdsShowListener* listener) override;
  void show(const std::string& placementId) override;
  void setBannerPosition(BannerPosition position) override { bannerPosition_ = position; }
  void loadBanner(const std::string& placementId, std::function<void()> onLoaded,
                  std::function<void(const std::string&)> onError) override;
  void showBanner(const std::string& placementId) override;
  void hideBanner(bool destroyBanner) override;

  // The player's controls on the simulated advert; false when the control is not offered.
  bool close();
  bool skip();

  // Advances every timer by real seconds (the overlay calls this each frame).
  void tick(double realSeconds);

  // What the overlay draws.
  const std::string& gameId() const { return gameId_; }
  bool testMode() const { return testMode_; }
  bool enablePerPlacementLoad() const { return enablePerPlacementLoad_; }
  bool showing() const { return showing_.has_value(); }
  const std::string& showingPlacement() const;
  // 0 when the advert starts, 1 once its countdown has run (more afterwards).
  double showProgress() const;
  double showRemainingSeconds() const;
  bool bannerVisible() const { return bannerVisible_; }
  BannerPosition bannerPosition() const { return bannerPosition_; }
  const std::string& bannerPlacement() const { return bannerPlacement_; }
  // The overlay object in the current scene, made when missing.
  GameObject* overlay();

 private:
  struct Placement {
    bool loaded = false;
    bool loading = false;
    double remaining = 0;
  };
  struct BannerLoad {
    double remaining = 0;
    std::function<void()> onLoaded;
    std::function<void(const std::string&)> onError;
  };

  void tickInitialization(double seconds);
  void tickPlacements(double seconds);
  void tickBannerLoad(double seconds);
  void tickShow(double seconds);
  void completeInitialization();
  void startLoading(Placement& placement);
  void endShow(AdShowResult result);
  void failShow(const std::string& message);
  void queueError(std::string message) { pendingErrors_.push_back(std::move(message)); }
  template <typename Fn>
  void notifyListeners(Fn&& fn);

  AdsStandInSettings settings_;
  std::string gameId_;
  bool testMode_ = false;
  bool enablePerPlacementLoad_ = false;
  bool initialized_ = false;
  std::optional<double> initializeRemaining_;
  AdsInitializationListener* initializationListener_ = nullptr;
  std::map<std::string, Placement> placements_;
  std::vector<std::shared_ptr<AdsShowListener>> listeners_;
  std::vector<std::string> pendingErrors_;

  std::optional<std::string> showing_;
  double showElapsed_ = 0;
  long showFrame_ = 0;

  BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
  std::string bannerPlacement_;
  std::optional<BannerLoad> bannerLoad_;
  bool bannerLoaded_ = false;
  bool bannerVisible_ = false;

  Ref<GameObject> overlay_;
  std::mt19937 random_;
};

// The stand-in behind adsSdk(): the one a run handed to the current scene (Scene::provide,
// see app/session.h), else a default one of this thread's (tests and tools).
AdsStandIn& adsStandIn();

// Content settings for the stand-in: applied at creation (place it before the ad provider).
class AdsStandInConfig : public Component {
 public:
  AdsStandInSettings settings;

  void awake() override { adsStandIn().configure(settings); }
};

}  // namespace engine
