#include "tests/game/ui/ui_screens_fixture.h"

#include <sstream>

#include "engine/audio/clip_synth.h"
#include "engine/core/scene.h"
#include "engine/render/primitives.h"
#include "engine/system/application.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "sdk/analytics/analytics_stand_in.h"
#include "services/adapter/vorn_pellix_def.h"
#include "toolkit/ui/debug/ui_debug_toggle.h"
#include "toolkit/ui/menu/ui_menus_controller.h"

UIScreensTest::UIScreensTest() {
  ads.loadDelay = 0.1f;
  ads.bannerLoadDelay = 0.1f;
  ads.videoDuration = 0.5f;
  ads.forcedResult = engine::AdsForcedResult::Finished;
}

UIScreensTest::~UIScreensTest() {
  scene.reset();
  engine::adsStandIn().reset();
  engine::analyticsStandIn().reset();
}

void UIScreensTest::load(bool rewardedReady) {
  engine::ApplicationConfig config;
  config.dataDir = data.path();
  // Set before the scene loads, so that saves and analytics events land in this test's own folder.
  engine::Application::configure(config);
  // Leaves no rewarded placement to fill. It works through ads, so it counts only while contentAds
  // is off and configure(ads) runs below.
  if (!rewardedReady) ads.placements = {"video", "banner"};
  engine::adsStandIn().reset();
  engine::analyticsStandIn().reset();
  engine::registerBuiltinMeshes(library);
  engine::registerBuiltinClips(library);
  if (!contentAds) {
    // Every exit goes through an interstitial.
    auto* pellix = library.loadAs<VORN::VornPellix::VornPellixDef>("defs/pellix.json");
    pellix->maxNoAdsGames = 0;
    pellix->minDelayBetweenAds = 0;
  }
  library.makeCurrent();
  library.loadScene("scenes/game.json", *scene);
  // Over the content's settings, which the scene applied as it loaded.
  if (!contentAds) engine::adsStandIn().configure(ads);
  core = scene->findObjectOfType<CoreController>();
  app = scene->findObjectOfType<AppController>();
  root = scene->findObjectOfType<UIRootController>(true);
  mainMenu = root->mainMenu.get();
  coreGame = root->coreGame.get();
  gameOver = root->gameOver.get();
  victory = root->victory.get();
}

engine::GameObject& UIScreensTest::ui(const std::string& path) const {
  engine::GameObject* at = &root->gameObject();
  std::stringstream parts(path);
  std::string name;
  while (std::getline(parts, name, '/')) {
    // Each name is looked up among direct children only, and the last of several with the same
    // name wins. An empty path gives the UI root itself.
    engine::GameObject* next = nullptr;
    for (engine::Transform* child : at->transform().children())
      if (child->gameObject().name() == name) next = &child->gameObject();
    if (!next) throw std::runtime_error("no UI object '" + name + "' on the path '" + path + "'");
    at = next;
  }
  return *at;
}

void UIScreensTest::tap(engine::GameObject& target) {
  EXPECT_TRUE(target.activeInHierarchy()) << target.name() << " is not on screen";
  const engine::UIRect rect = target.getComponent<engine::RectTransform>()->screenRect();
  const glm::vec2 centre = rect.min + rect.size * 0.5f;
  // Touches are applied at the start of the next step, so press and release each need a frame of
  // their own. A rectangle at (100, 200) sized 80 by 40 is touched at (140, 220).
  touchDown(centre);
  step();
  touchUp(centre);
  step();
}

bool UIScreensTest::open(const UIMenu* menu) const {
  if (!menu || !menu->gameObject().activeInHierarchy()) return false;
  for (const auto& entry : root->getComponent<VORN::OndraToolkit::UI::UIMenusController>()->popupStack)
    if (entry.get() == menu) return true;
  return false;
}

std::string UIScreensTest::shown(const std::string& path) const {
  auto* label = ui(path).getComponentInChildren<engine::TextGraphic>(true);
  return label ? label->text : std::string();
}

void UIScreensTest::launchAndStart() {
  step(2);
  // The rewarded video and the banner need the stand-in initialised and filled.
  stepFor(0.5);
  tap("Screens/MainMenu/Play");
  ASSERT_TRUE(inState(core->GS_STARTED));
}

void UIScreensTest::winLevel() {
  // The predicate does the work: it ends a section on each frame that finds one being played, and
  // just waits between sections. The limit of 60 s is 3600 frames.
  ASSERT_TRUE(stepUntil(
      [&] {
        if (inState(core->GS_STARTED)) core->EndSection();
        return inState(core->GS_WON);
      },
      60));
  step();
}

void UIScreensTest::loseLevel() {
  ASSERT_TRUE(stepUntil([&] { return inState(core->GS_GAME_OVER); }, 90)) << "the swarm never reached the player";
  step();
}

std::string UIScreensTest::problems() const {
  std::string out;
  for (const auto& record : logs.records())
    if (record.level == engine::LogLevel::Warning || record.level == engine::LogLevel::Error)
      out += record.message + "\n";
  return out;
}

void UIScreensTest::openDebugPanel() {
  auto* toggle = ui("Debug").getComponent<VORN::OndraToolkit::UI::UIDebugToggle>();
  toggle->passwordLocked = false;
  toggle->SetEnabled(true);
  step();
}
