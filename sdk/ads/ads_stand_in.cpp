/*
 * Simulates an advertising SDK with timers instead of a network. Requests record state and a
 * remaining time, and tick, called with real seconds, counts these down and delivers most answers.
 * Initialisation starts the loading of the configured placements; a loaded placement can be shown
 * once, and ending the show starts its next load. State is changed before listeners are called, so
 * a callback can make new requests. The settings decide delays, fill and failures, and environment
 * variables can override their defaults.
 */
#include "sdk/ads/ads_stand_in.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/math/random.h"
#include "sdk/ads/ads_stand_in_overlay.h"

namespace engine {
namespace {

// showingPlacement returns a reference, so it needs an object that outlives the call when nothing
// is showing.
const std::string kNoPlacement;
// Timers end within this of their delay, so sums of frame times that round low still count.
constexpr double kEpsilon = 1e-9;

const Reflect<AdsStandInSettings> reflectSettings{
    "AdsStandInSettings", [](auto& r) {
      r.field("supported", &AdsStandInSettings::supported)
          .field("initializeDelay", &AdsStandInSettings::initializeDelay)
          .field("initializeFailure", &AdsStandInSettings::initializeFailure)
          .field("fillRate", &AdsStandInSettings::fillRate)
          .field("loadDelay", &AdsStandInSettings::loadDelay)
          .field("bannerLoadDelay", &AdsStandInSettings::bannerLoadDelay)
          .field("bannerLoadFailure", &AdsStandInSettings::bannerLoadFailure)
          .field("videoDuration", &AdsStandInSettings::videoDuration)
          .field("allowSkip", &AdsStandInSettings::allowSkip)
          .field("forcedResult", &AdsStandInSettings::forcedResult)
          .field("placements", &AdsStandInSettings::placements);
    }};

const Reflect<AdsStandInConfig, Component> reflectConfig{
    "AdsStandInConfig", [](auto& r) { r.field("settings", &AdsStandInConfig::settings); }};

// The constant exists for its initialiser, which registers the names when the program's statics
// are set up.
const bool reflectedEnums = [] {
  reflectEnum<AdsForcedResult>("AdsForcedResult", {{"None", AdsForcedResult::None},
                                                   {"Finished", AdsForcedResult::Finished},
                                                   {"Skipped", AdsForcedResult::Skipped},
                                                   {"Failed", AdsForcedResult::Failed},
                                                   {"Error", AdsForcedResult::Error}});
  return true;
}();

void badValue(const char* variable, const char* value) {
  logWarning(std::string("Ignoring ") + variable + "=" + value + ": not a valid value");
}

// Accepts a finite number of at least 0 that fills the whole variable: "2.5" is taken, while
// "2.5s", "-1" and "inf" give a warning and leave out as it was.
void readSeconds(const char* variable, float& out) {
  const char* value = std::getenv(variable);
  if (!value) return;
  char* end = nullptr;
  const float parsed = std::strtof(value, &end);
  if (end == value || *end != '\0' || !std::isfinite(parsed) || parsed < 0) return badValue(variable, value);
  out = parsed;
}

// Adds an upper limit of 1 to readSeconds. A value such as 1.5 passes the first check, so the
// earlier value is kept aside and put back.
void readFraction(const char* variable, float& out) {
  const float before = out;
  readSeconds(variable, out);
  if (out > 1) {
    badValue(variable, std::getenv(variable));
    out = before;
  }
}

// Takes exactly "1" or "0"; words such as "true" are warned about and ignored.
void readFlag(const char* variable, bool& out) {
  const char* value = std::getenv(variable);
  if (!value) return;
  const std::string text = value;
  if (text == "1")
    out = true;
  else if (text == "0")
    out = false;
  else
    badValue(variable, value);
}

void readText(const char* variable, std::string& out) {
  if (const char* value = std::getenv(variable)) out = value;
}

// The names are matched in lower case here, unlike the capitalised ones registered for reflection,
// so "Finished" is rejected.
void readForcedResult(const char* variable, AdsForcedResult& out) {
  const char* value = std::getenv(variable);
  if (!value) return;
  static const std::map<std::string, AdsForcedResult> names = {{"none", AdsForcedResult::None},
                                                               {"finished", AdsForcedResult::Finished},
                                                               {"skipped", AdsForcedResult::Skipped},
                                                               {"failed", AdsForcedResult::Failed},
                                                               {"error", AdsForcedResult::Error}};
  const auto it = names.find(value);
  if (it == names.end()) return badValue(variable, value);
  out = it->second;
}

}  // namespace

// There is no default case, so a compiler can warn when a new error code is not handled; whatever
// does not return inside the switch is reported as UNKNOWN.
const char* adsInitializationErrorName(AdsInitializationError error) {
  switch (error) {
    case AdsInitializationError::INTERNAL_ERROR:
      return "INTERNAL_ERROR";
    case AdsInitializationError::INVALID_ARGUMENT:
      return "INVALID_ARGUMENT";
    case AdsInitializationError::AD_BLOCKER_DETECTED:
      return "AD_BLOCKER_DETECTED";
    case AdsInitializationError::UNKNOWN:
      break;
  }
  return "UNKNOWN";
}

// Works on a copy. A variable that is unset or not valid leaves its field alone, so the caller's
// settings act as the defaults.
AdsStandInSettings withEnvironment(AdsStandInSettings settings) {
  readFlag("SA_ADS_SUPPORTED", settings.supported);
  readSeconds("SA_ADS_INIT_DELAY", settings.initializeDelay);
  readText("SA_ADS_INIT_FAILURE", settings.initializeFailure);
  readFraction("SA_ADS_FILL_RATE", settings.fillRate);
  readSeconds("SA_ADS_LOAD_DELAY", settings.loadDelay);
  readSeconds("SA_ADS_BANNER_DELAY", settings.bannerLoadDelay);
  readText("SA_ADS_BANNER_FAILURE", settings.bannerLoadFailure);
  readSeconds("SA_ADS_VIDEO_SECONDS", settings.videoDuration);
  readFlag("SA_ADS_ALLOW_SKIP", settings.allowSkip);
  readForcedResult("SA_ADS_FORCED_RESULT", settings.forcedResult);
  return settings;
}

// Seeding takes one draw from the engine's generator; later fill draws use random_ and leave that
// generator alone.
AdsStandIn::AdsStandIn()
    : settings_(withEnvironment({})),
      random_(static_cast<std::mt19937::result_type>(Random::generator().next() >> 32)) {}

// Moves a newly built object over this one, so listeners, timers, placements and any running show
// are dropped without a callback. The given settings replace those the constructor read from the
// environment, and the overlay is carried over so that it is not created twice.
void AdsStandIn::reset(AdsStandInSettings settings) {
  AdsStandIn fresh;
  fresh.settings_ = std::move(settings);
  fresh.overlay_ = overlay_;
  *this = std::move(fresh);
}

void AdsStandIn::initialize(const std::string& gameId, bool testMode, bool enablePerPlacementLoad,
                            AdsInitializationListener* listener) {
  overlay();
  gameId_ = gameId;
  testMode_ = testMode;
  enablePerPlacementLoad_ = enablePerPlacementLoad;
  initializationListener_ = listener;
  // A second initialisation answers its listener too, without loading anything twice.
  initializeRemaining_ = initialized_ ? 0.0 : static_cast<double>(settings_.initializeDelay);
}

void AdsStandIn::forgetInitializationListener(const AdsInitializationListener* listener) {
  // Another object's request leaves the current listener in place.
  if (initializationListener_ == listener) initializationListener_ = nullptr;
}

bool AdsStandIn::isReady(const std::string& placementId) const {
  const auto it = placements_.find(placementId);
  // Looked up with find, so asking about an unknown placement does not create it.
  return initialized_ && it != placements_.end() && it->second.loaded;
}

// Null is ignored. There is no check for duplicates: a listener added twice is told twice, and
// removeListener takes out both entries.
void AdsStandIn::addListener(std::shared_ptr<AdsShowListener> listener) {
  if (listener) listeners_.push_back(std::move(listener));
}

void AdsStandIn::removeListener(const AdsShowListener* listener) {
  std::erase_if(listeners_, [listener](const auto& l) { return l.get() == listener; });
}

// A refused show is reported as an error through queueError and leaves the running show and the
// placement untouched. An accepted one calls onAdsStart before returning, so callers must be ready
// for that callback inside show.
void AdsStandIn::show(const std::string& placementId) {
  overlay();
  if (showing_) return queueError("Another advert is showing");
  if (!initialized_) return queueError("Ads are not initialised");
  if (!isReady(placementId)) return queueError("Placement " + placementId + " is not ready");
  // The fill is used up here; the next load starts when the show ends.
  placements_[placementId].loaded = false;
  showing_ = placementId;
  showElapsed_ = 0;
  showFrame_ = Time::frameCount();
  notifyListeners([&](AdsShowListener& l) { l.onAdsStart(placementId); });
}

void AdsStandIn::loadBanner(const std::string& placementId, std::function<void()> onLoaded,
                            std::function<void(const std::string&)> onError) {
  overlay();
  if (bannerLoad_ && bannerLoad_->onError) {
    // The old callback is moved out and the pending load cleared before the call, so that the
    // callback does not run from inside an object being replaced.
    auto replaced = std::move(bannerLoad_->onError);
    bannerLoad_.reset();
    replaced("Banner load replaced by a newer one");
  }
  bannerPlacement_ = placementId;
  // A new request makes the earlier banner unavailable to showBanner until this load succeeds.
  bannerLoaded_ = false;
  bannerLoad_ = BannerLoad{settings_.bannerLoadDelay, std::move(onLoaded), std::move(onError)};
}

void AdsStandIn::showBanner(const std::string& placementId) {
  overlay();
  if (!bannerLoaded_ || placementId != bannerPlacement_) {
    logWarning("Ads stand-in: banner " + placementId + " is not loaded");
    return;
  }
  bannerVisible_ = true;
}

void AdsStandIn::hideBanner(bool destroyBanner) {
  bannerVisible_ = false;
  if (destroyBanner) bannerLoaded_ = false;
}

// Closing needs the full duration and skipping needs less than that, so at any moment at most one
// of close and skip can succeed. Both return false when nothing is showing.
bool AdsStandIn::close() {
  if (!showing_ || showProgress() < 1) return false;
  endShow(AdShowResult::Finished);
  return true;
}

bool AdsStandIn::skip() {
  if (!showing_ || !settings_.allowSkip || showProgress() >= 1) return false;
  endShow(AdShowResult::Skipped);
  return true;
}

const std::string& AdsStandIn::showingPlacement() const { return showing_ ? *showing_ : kNoPlacement; }

// Goes from about 0 to 1 and slightly beyond: 15 seconds into a 30 second video it is 0.5. A
// duration of 0 or less counts as finished at once, which also avoids the division.
double AdsStandIn::showProgress() const {
  if (settings_.videoDuration <= 0) return 1;
  return (showElapsed_ + kEpsilon) / settings_.videoDuration;
}

double AdsStandIn::showRemainingSeconds() const { return std::max(0.0, settings_.videoDuration - showElapsed_); }

GameObject* AdsStandIn::overlay() {
  Scene* scene = Scene::current();
  if (!scene) return nullptr;
  // The overlay belongs to one scene, so after a scene change a new one is made at the next call.
  // Without a current scene there is none, and callers get null.
  if (!overlay_ || overlay_->scene() != scene) overlay_ = AdsStandInOverlay::create(*scene);
  return overlay_.get();
}

// Initialisation runs before the placements, so loads it starts already count this tick's seconds:
// with a loadDelay of 0 a placement can fill in the same tick. Errors go last, which lets those
// raised by the earlier steps go out in this tick.
void AdsStandIn::tick(double realSeconds) {
  tickInitialization(realSeconds);
  tickPlacements(realSeconds);
  tickBannerLoad(realSeconds);
  tickShow(realSeconds);
  std::vector<std::string> errors;
  // Swapped out before the loop, so an error queued by a listener waits for the next tick instead
  // of changing the list being walked.
  errors.swap(pendingErrors_);
  for (const std::string& message : errors) notifyListeners([&](AdsShowListener& l) { l.onAdsError(message); });
}

void AdsStandIn::tickInitialization(double seconds) {
  // An empty optional means that no answer is due.
  if (!initializeRemaining_) return;
  *initializeRemaining_ -= seconds;
  if (*initializeRemaining_ > kEpsilon) return;
  initializeRemaining_.reset();
  // The timer and the listener are both cleared before the answer, so the listener hears it once
  // and may call initialize again from inside its callback.
  AdsInitializationListener* listener = std::exchange(initializationListener_, nullptr);
  // The checks run in this order, and the first that applies decides the error: platform, then
  // game id, then the configured failure.
  if (!settings_.supported) {
    if (listener) listener->onInitializationFailed(AdsInitializationError::INTERNAL_ERROR, "Platform not supported");
  } else if (gameId_.empty()) {
    if (listener) listener->onInitializationFailed(AdsInitializationError::INVALID_ARGUMENT, "Game id is empty");
  } else if (!settings_.initializeFailure.empty()) {
    if (listener) listener->onInitializationFailed(AdsInitializationError::INTERNAL_ERROR, settings_.initializeFailure);
  } else {
    // Before the listener is told, so that isInitialized and the loading of placements already
    // hold inside its callback.
    completeInitialization();
    if (listener) listener->onInitializationComplete();
  }
}

void AdsStandIn::completeInitialization() {
  initialized_ = true;
  for (const std::string& id : settings_.placements) {
    Placement& placement = placements_[id];
    // Placements that are filled or on their way keep their state when initialisation runs again.
    if (!placement.loaded && !placement.loading) startLoading(placement);
  }
}

void AdsStandIn::startLoading(Placement& placement) {
  placement.loaded = false;
  placement.loading = true;
  placement.remaining = settings_.loadDelay;
}

void AdsStandIn::tickPlacements(double seconds) {
  std::vector<std::string> filled;
  std::uniform_real_distribution<double> draw(0.0, 1.0);
  for (auto& [id, placement] : placements_) {
    if (!placement.loading) continue;
    placement.remaining -= seconds;
    if (placement.remaining > kEpsilon) continue;
    // The draw lies from 0 up to but not including 1, so a fillRate of 0 never fills, 1 fills at
    // the first attempt and 0.25 fills about one attempt in four.
    if (draw(random_) < settings_.fillRate) {
      placement.loading = false;
      placement.loaded = true;
      filled.push_back(id);
    } else {
      // A miss waits the full delay again and then draws anew, so a placement keeps trying until
      // it fills.
      placement.remaining = settings_.loadDelay;
    }
  }
  // Told after the loop, because a listener may call show at once and change the placements being
  // walked.
  for (const std::string& id : filled) notifyListeners([&](AdsShowListener& l) { l.onAdsReady(id); });
}

void AdsStandIn::tickBannerLoad(double seconds) {
  if (!bannerLoad_) return;
  bannerLoad_->remaining -= seconds;
  if (bannerLoad_->remaining > kEpsilon) return;
  // Moved out and cleared first, so that either callback can start another load without this one
  // overwriting it.
  BannerLoad load = std::move(*bannerLoad_);
  bannerLoad_.reset();
  // An empty text means success. A load that ends before initialisation fails, whatever the
  // settings say.
  std::string failure = initialized_ ? settings_.bannerLoadFailure : "Ads are not initialised";
  if (failure.empty()) {
    // Set before the callback, which can then call showBanner directly.
    bannerLoaded_ = true;
    if (load.onLoaded) load.onLoaded();
  } else if (load.onError) {
    load.onError(failure);
  }
}

void AdsStandIn::tickShow(double seconds) {
  // The advert starts counting, and a forced answer comes, from the frame after the show.
  if (!showing_ || Time::frameCount() <= showFrame_) return;
  showElapsed_ += seconds;
  // Finished still waits for the full duration, while Skipped, Failed and Error end the show at
  // the first frame counted. With None the show stays open until close or skip is called.
  switch (settings_.forcedResult) {
    case AdsForcedResult::Finished:
      if (showProgress() >= 1) endShow(AdShowResult::Finished);
      break;
    case AdsForcedResult::Skipped:
      endShow(AdShowResult::Skipped);
      break;
    case AdsForcedResult::Failed:
      endShow(AdShowResult::Failed);
      break;
    case AdsForcedResult::Error:
      failShow("Simulated show error");
      break;
    case AdsForcedResult::None:
      break;
  }
}

// Needs a running show: value() throws when showing_ is empty. Because showing_ is cleared and the
// reload started before the listeners hear of it, they can show another placement from their
// callback.
void AdsStandIn::endShow(AdShowResult result) {
  const std::string placementId = std::exchange(showing_, std::nullopt).value();
  startLoading(placements_[placementId]);
  notifyListeners([&](AdsShowListener& l) { l.onAdsFinish(placementId, result); });
}

// Ends the show as endShow does, but listeners get onAdsError with a message in place of
// onAdsFinish, so they are not told the placement.
void AdsStandIn::failShow(const std::string& message) {
  const std::string placementId = std::exchange(showing_, std::nullopt).value();
  startLoading(placements_[placementId]);
  notifyListeners([&](AdsShowListener& l) { l.onAdsError(message); });
}

// The copied pointers keep each listener alive through the round. One removed during it is still
// told this time, and one added waits for the next event.
template <typename Fn>
void AdsStandIn::notifyListeners(Fn&& fn) {
  // Listeners may remove themselves or add others while they are told.
  const std::vector<std::shared_ptr<AdsShowListener>> snapshot = listeners_;
  for (const auto& listener : snapshot) fn(*listener);
}

AdsStandIn& adsStandIn() {
  if (Scene* scene = Scene::current())
    if (AdsStandIn* provided = scene->findSubsystem<AdsStandIn>()) return *provided;
  thread_local AdsStandIn standIn;
  return standIn;
}

AdsSdk& adsSdk() { return adsStandIn(); }

}  // namespace engine
