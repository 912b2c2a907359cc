#pragma once
// The service objects as the game's content authors them (ad SDK stand-in settings, ad
// provider, ads controller, frequency manager, cohort provider, adapter and facade),
// loaded from content JSON into a headless scene over a fresh data folder. The stand-in
// answers within a few frames: 0.1 s to initialise, to fill and to load the banner, and a
// 1 s advert.

#include <string>
#include <vector>

#include "engine/core/content.h"
#include "engine/system/application.h"
#include "sdk/ads/ads_stand_in.h"
#include "sdk/analytics/analytics_stand_in.h"
#include "services/adapter/vorn_pellix_adapter.h"
#include "services/ads/vorn_ads_controller.h"
#include "services/ads/vorn_ads_frequencies_manager.h"
#include "services/ads/vorn_ondra_ads_provider.h"
#include "services/facade/meta_pellix.h"
#include "tests/harness/harness.h"

namespace services_test {

// The VornPellixDef of the fixture, with the given game id and frequency limits.
inline std::string pellixDef(const std::string& gameId, int maxNoAdsGames, float minDelayBetweenAds) {
  return R"({"type": "VornPellixDef", "androidConf": {"gameId": ")" + gameId +
         R"("}, "iosConf": {"gameId": "ios-only"}, "testMode": true, "enablePerPlacementLoad": false, "maxNoAdsGames": )" +
         std::to_string(maxNoAdsGames) + R"(, "minDelayBetweenAds": )" + std::to_string(minDelayBetweenAds) + "}";
}

inline const char* kServicesScene = R"({"scene": [{"name": "Services", "components": [
  {"type": "AdsStandInConfig", "settings": {"initializeDelay": 0.1, "loadDelay": 0.1, "bannerLoadDelay": 0.1,
                                            "videoDuration": 1, "allowSkip": true, "forcedResult": "None"}},
  {"type": "VornOndraAdsProvider", "id": "provider", "vornPellixDef": "pellix.json"},
  {"type": "VornAdsController", "id": "ads", "provider": "#provider"},
  {"type": "VornAdsFrequenciesManager", "id": "frequencies", "vornPellixDef": "pellix.json"},
  {"type": "ToolkitABCohortProvider", "id": "cohorts", "cohortsDef": "cohorts.json"},
  {"type": "VornPellixAdapter", "id": "adapter", "cohortProvider": "#cohorts", "vornAdsController": "#ads",
   "vornAdsFrequenciesManager": "#frequencies", "privacyPolicyUrl": "https://example.org/privacy"},
  {"type": "MetaPellix", "source": "#adapter"}]}]})";

class ServicesTest : public testing_support::SceneTest {
 protected:
  explicit ServicesTest(const std::string& gameId = "game-1", int maxNoAdsGames = 2, float minDelayBetweenAds = 30) {
    engine::ApplicationConfig config;
    config.dataDir = data.path();
    engine::Application::configure(config);
    engine::adsStandIn().reset();
    engine::analyticsStandIn().reset();
    content.write("pellix.json", pellixDef(gameId, maxNoAdsGames, minDelayBetweenAds));
    content.write("cohorts.json", R"({"type": "ABCohortsDef", "cohortPercentageChance": 0.5, "cohorts": ["B"]})");
    content.write("services.json", kServicesScene);
    load();
  }
  ~ServicesTest() override {
    engine::adsStandIn().reset();
    engine::analyticsStandIn().reset();
  }

  // The service objects of one run of the application.
  void load() {
    library.loadScene("services.json", *scene);
    facade = scene->findObjectOfType<VORN::MetaPellix>();
    adapter = scene->findObjectOfType<VORN::VornPellix::VornPellixAdapter>();
    ads = scene->findObjectOfType<VORN::VornPellix::Ads::VornAdsController>();
    frequencies = scene->findObjectOfType<VORN::VornPellix::Ads::VornAdsFrequenciesManager>();
    provider = scene->findObjectOfType<VORN::VornPellix::Ads::VornOndraAdsProvider>();
  }

  // Frames of 0.1 s of game and real time.
  void seconds(double s) {
    for (double t = 0; t < s - 1e-9; t += 0.1) step(1, 0.1);
  }
  void force(engine::AdsForcedResult result) {
    engine::AdsStandInSettings settings = engine::adsStandIn().settings();
    settings.forcedResult = result;
    engine::adsStandIn().configure(settings);
  }
  // The messages logged since the last call, in order.
  std::vector<std::string> takeLogs() {
    std::vector<std::string> lines;
    for (const auto& record : logs.records()) lines.push_back(record.message);
    logs.clear();
    return lines;
  }

  testing_support::TempDir data;
  testing_support::TempDir content;
  engine::ContentLibrary library{content.path()};
  VORN::MetaPellix* facade = nullptr;
  VORN::VornPellix::VornPellixAdapter* adapter = nullptr;
  VORN::VornPellix::Ads::VornAdsController* ads = nullptr;
  VORN::VornPellix::Ads::VornAdsFrequenciesManager* frequencies = nullptr;
  VORN::VornPellix::Ads::VornOndraAdsProvider* provider = nullptr;
};

}  // namespace services_test
