// Every screen of the shipped UI: in every shipped locale, laid out with the real font, no
// text may leave its rectangle and no icon may cover a text beside it; on the smallest
// supported phone every control must be big enough for a thumb and clear of its neighbours.
#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/core/scene.h"
#include "engine/text/font.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font_metrics.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/vector_sprite.h"
#include "game/ui/ui_coins.h"
#include "game/ui/ui_pause.h"
#include "tests/game/ui/ui_screens_fixture.h"
#include "toolkit/localization/localization_manager.h"

namespace {

using VORN::OndraToolkit::Localization::LocaleDef;
using VORN::OndraToolkit::Localization::LocalizationManager;

// The real font's metrics for the test's duration.
class RealFont {
 public:
  RealFont() {
    if (const engine::Font* font = engine::Font::defaultFont()) {
      metrics_ = std::make_unique<engine::FontFaceMetrics>(*font);
      engine::setFontMetrics(metrics_.get());
    }
  }
  ~RealFont() { engine::setFontMetrics(nullptr); }
  bool loaded() const { return metrics_ != nullptr; }

 private:
  std::unique_ptr<engine::FontFaceMetrics> metrics_;
};

engine::UIRect screenBox(const engine::RectTransform& rect, const engine::UIRect& local) {
  const engine::Transform& t = rect.transform();
  const glm::vec3 a = t.transformPoint(glm::vec3(local.min, 0.0f));
  const glm::vec3 b = t.transformPoint(glm::vec3(local.max(), 0.0f));
  const glm::vec2 lo = glm::min(glm::vec2(a), glm::vec2(b)), hi = glm::max(glm::vec2(a), glm::vec2(b));
  return {lo, hi - lo};
}

bool overlaps(const engine::UIRect& a, const engine::UIRect& b) {
  constexpr float kTouch = 0.5f;
  return a.min.x + kTouch < b.max().x && b.min.x + kTouch < a.max().x && a.min.y + kTouch < b.max().y &&
         b.min.y + kTouch < a.max().y;
}

bool isIcon(const engine::Image& image) { return image.vectorSprite || !image.sprite.empty(); }

std::string pathOf(const engine::GameObject& object) {
  std::string path = object.name();
  for (const engine::GameObject* o = object.parentObject(); o; o = o->parentObject()) path = o->name() + "/" + path;
  return path;
}

class ScreenLayoutTest : public UIScreensTest {
 protected:
  // What spills out on the screen now, one line per fault.
  std::string faults(engine::GameObject& screen) {
    std::ostringstream out;
    std::vector<engine::TextGraphic*> texts;
    screen.getComponentsInChildren(texts);
    for (engine::TextGraphic* text : texts) {
      if (!text->isActiveAndEnabled() || text->text.empty()) continue;
      engine::RectTransform* rect = text->rectTransform();
      const engine::UIRect box = rect->rect();
      const engine::TextLayout& layout = text->layout();
      const engine::UIRect& bounds = layout.bounds;
      constexpr float kSlack = 0.5f;
      if (bounds.min.x < box.min.x - kSlack || bounds.min.y < box.min.y - kSlack ||
          bounds.max().x > box.max().x + kSlack || bounds.max().y > box.max().y + kSlack)
        out << pathOf(text->gameObject()) << " \"" << text->text << "\" is " << bounds.size.x << "x" << bounds.size.y
            << " in " << box.size.x << "x" << box.size.y << "\n";
      iconFaults(*text, screenBox(*rect, bounds), out);
    }
    return out.str();
  }

  // Icons beside a text (siblings of its object) must keep off its laid-out bounds.
  static void iconFaults(engine::TextGraphic& text, const engine::UIRect& textBox, std::ostream& out) {
    const engine::GameObject* parent = text.gameObject().parentObject();
    if (!parent) return;
    for (engine::Transform* sibling : parent->transform().children()) {
      auto* image = sibling->gameObject().getComponent<engine::Image>();
      if (!image || !sibling->gameObject().activeInHierarchy() || !isIcon(*image)) continue;
      if (overlaps(image->rectTransform()->screenRect(), textBox))
        out << pathOf(image->gameObject()) << " covers \"" << text.text << "\"\n";
    }
  }

  struct Screen {
    const char* name;
    std::function<void()> show;
    const char* path;  // the object walked, below the UI root; empty: the whole root
  };
  // Each screen as the player reaches it, in this order.
  std::vector<Screen> screens() {
    auto* pause = ui("Pause").getComponent<UIPause>();
    return {
        {"main menu", [this] { root->OnGameExited(); }, "Screens/MainMenu"},
        {"settings", [this] { mainMenu->OpenSettings(); }, "Screens/MainMenu/Settings"},
        {"in-game", [this] { mainMenu->StartGame(); }, ""},
        {"pause", [pause] { pause->PauseGame(); }, "Pause"},
        {"game over, revive", [this, pause] { pause->Continue(), root->OnGameOver(); }, "Screens/GameOver"},
        {"game over, retry", [this] { gameOver->NoThanks(); }, "Screens/GameOver"},
        {"victory", [this] { root->OnGameWon(); }, "Screens/Victory"},
    };
  }
  engine::GameObject& walked(const Screen& screen) const { return *screen.path ? ui(screen.path) : root->gameObject(); }

  std::vector<LocaleDef*> locales() const {
    std::vector<LocaleDef*> out;
    for (const auto& locale : LocalizationManager::Instance()->localesList->locales) out.push_back(locale.get());
    return out;
  }
};

TEST_F(ScreenLayoutTest, EveryTextFitsItsRectangleInEveryLocale) {
  const RealFont font;
  ASSERT_TRUE(font.loaded());
  scene->input().setScreenSize(1080, 1920);
  load();
  step(2);
  stepFor(0.5);

  for (LocaleDef* locale : locales()) {
    LocalizationManager::Instance()->TestLocale(locale);
    for (const Screen& screen : screens()) {
      screen.show();
      stepFor(0.6);
      EXPECT_EQ(faults(walked(screen)), "") << locale->languageCode << ", " << screen.name;
    }
    root->OnGameExited();
    step();
  }
}

TEST_F(ScreenLayoutTest, TheCoinPillGrowsWithItsDigits) {
  const RealFont font;
  ASSERT_TRUE(font.loaded());
  scene->input().setScreenSize(1080, 1920);
  load();
  step(2);
  engine::GameObject& pill = ui("Screens/HUD/Coins");
  auto* counter = pill.getComponent<UICoins>()->coinsCounter.get();
  float lastWidth = 0;
  for (const std::int64_t coins : {7LL, 999LL, 123456LL, 98765432LL}) {
    counter->Init(coins);
    step();
    const engine::UIRect box = pill.getComponent<engine::RectTransform>()->screenRect();
    EXPECT_EQ(faults(pill), "") << coins;
    auto* count = ui("Screens/HUD/Coins/Count").getComponent<engine::TextGraphic>();
    const engine::UIRect digits = screenBox(*count->rectTransform(), count->layout().bounds);
    EXPECT_GE(digits.min.x, box.min.x) << coins;
    EXPECT_LE(digits.max().x, box.max().x) << coins << " runs out of its pill";
    EXPECT_GE(box.size.x, lastWidth) << coins;
    lastWidth = box.size.x;
  }
}

// The smallest supported phone is 320 x 568 CSS px, where the 1080-unit-wide canvas has
// 3.375 units to the CSS px. A control must be at least 44 CSS px each way there; two
// controls must keep 8 dp apart, about 1.5 mm, which on that phone's 4-inch screen (6.4 CSS
// px to the mm) is 9.6 CSS px.
constexpr float kUnitsPerCssPx = 1080.0f / 320.0f;
constexpr float kMinSide = 44.0f * kUnitsPerCssPx;
constexpr float kMinGap = 9.6f * kUnitsPerCssPx;

// Where a control catches touches: the rectangles of the hit graphics on its object and
// below it, down to the next control.
engine::UIRect hitArea(engine::GameObject& control) {
  bool any = false;
  glm::vec2 lo{0.0f}, hi{0.0f};
  std::function<void(engine::GameObject&)> add = [&](engine::GameObject& object) {
    if (!object.activeInHierarchy()) return;
    if (&object != &control && object.getComponent<engine::Selectable>()) return;
    auto* rect = object.getComponent<engine::RectTransform>();
    if (auto* graphic = rect ? rect->graphic() : nullptr; graphic && graphic->raycastTarget) {
      const engine::UIRect box = rect->screenRect();
      lo = any ? glm::min(lo, box.min) : box.min;
      hi = any ? glm::max(hi, box.max()) : box.max();
      any = true;
    }
    for (engine::Transform* child : object.transform().children()) add(child->gameObject());
  };
  add(control);
  return {lo, hi - lo};
}

float gapBetween(const engine::UIRect& a, const engine::UIRect& b) {
  const float dx = std::max({0.0f, b.min.x - a.max().x, a.min.x - b.max().x});
  const float dy = std::max({0.0f, b.min.y - a.max().y, a.min.y - b.max().y});
  return std::sqrt(dx * dx + dy * dy);
}

TEST_F(ScreenLayoutTest, EveryControlIsThumbSizedAndClearOfItsNeighbours) {
  scene->input().setScreenSize(320, 568);
  load();
  step(2);
  stepFor(0.5);
  const float unitsPerPixel = 1.0f / root->getComponent<engine::Canvas>()->scaleFactor();
  std::ostringstream listing;
  for (const Screen& screen : screens()) {
    screen.show();
    stepFor(0.6);
    std::vector<engine::Selectable*> all;
    walked(screen).getComponentsInChildren(all);
    std::vector<std::pair<engine::GameObject*, engine::UIRect>> controls;
    for (engine::Selectable* s : all) {
      if (!s->isActiveAndEnabled()) continue;
      engine::UIRect area = hitArea(s->gameObject());
      area.min *= unitsPerPixel;
      area.size *= unitsPerPixel;
      controls.emplace_back(&s->gameObject(), area);
      listing << screen.name << ": " << pathOf(s->gameObject()) << " " << area.size.x << " x " << area.size.y << " at "
              << area.min.x << ", " << area.min.y << "\n";
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const auto& [object, area] = controls[i];
      EXPECT_GE(std::min(area.size.x, area.size.y), kMinSide) << screen.name << ": " << pathOf(*object);
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        engine::GameObject* other = controls[j].first;
        // A backdrop that catches taps around the controls it holds is no neighbour of theirs.
        if (other->transform().isChildOf(&object->transform()) || object->transform().isChildOf(&other->transform()))
          continue;
        EXPECT_GE(gapBetween(area, controls[j].second), kMinGap)
            << screen.name << ": " << pathOf(*object) << " and " << pathOf(*other);
      }
    }
  }
  std::cout << listing.str();
}

}  // namespace
