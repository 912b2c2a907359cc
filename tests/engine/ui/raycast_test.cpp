// The UI raycast: every raycast target under a point, front to back, and what takes a
// graphic out of it.
#include <functional>

#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_raycast.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using ui_test::UITest;

class RaycastTest : public UITest {
 protected:
  // Back: a panel with a child icon; front: a later sibling overlapping both.
  RaycastTest() {
    // Around the centre at (540, 960) the panel covers x 340..740, the icon x 490..590 and the
    // cover, moved 50 to the right, x 490..690. The centre is inside all three, while x 440 is
    // inside the panel alone.
    panel = addWidget<engine::Image>("Panel", {0, 0}, {400, 400});
    icon = addWidget<engine::Image>("Icon", {0, 0}, {100, 100}, &panel->transform());
    cover = addWidget<engine::Image>("Cover", {50, 0}, {200, 200});
  }

  // Raycasts at a point in screen pixels and returns the names in hit order. The hits stay in the
  // member, so a test can look at more than the names afterwards; each call has to replace the
  // earlier results for the comparisons to hold.
  std::vector<std::string> hitsAt(glm::vec2 screenPoint) {
    engine::raycastUI(*scene, screenPoint, hits);
    std::vector<std::string> names;
    for (const auto& hit : hits) names.push_back(hit.graphic->gameObject().name());
    return names;
  }

  engine::Image* panel;
  engine::Image* icon;
  engine::Image* cover;
  std::vector<engine::UIRaycastHit> hits;
};

using Names = std::vector<std::string>;

TEST_F(RaycastTest, ReturnsOverlappingGraphicsFrontToBack) {
  EXPECT_EQ(hitsAt({540, 960}), (Names{"Cover", "Icon", "Panel"}));
  EXPECT_EQ(hitsAt({540 - 100, 960}), (Names{"Panel"}));
  EXPECT_EQ(hitsAt({10, 10}), Names{});
  // As first sibling the cover falls behind the panel and also behind the panel's child, since a
  // whole subtree is drawn before the next sibling. The icon stays in front of its own parent.
  cover->transform().setAsFirstSibling();
  EXPECT_EQ(hitsAt({540, 960}), (Names{"Icon", "Panel", "Cover"}));
}

TEST_F(RaycastTest, LeavesOutWhatCannotBeHit) {
  struct Case {
    const char* name;
    std::function<void()> change;
    Names expected;
  };
  // The changes are stored as lambdas and run one at a time in the loop, so building the table
  // alters nothing. Deactivating the panel or letting its group pass raycasts through also takes
  // out the icon, which is its child.
  const Case cases[] = {
      {"not a raycast target", [&] { cover->raycastTarget = false; }, {"Icon", "Panel"}},
      {"disabled graphic", [&] { icon->setEnabled(false); }, {"Cover", "Panel"}},
      {"inactive object hides its children", [&] { panel->gameObject().setActive(false); }, {"Cover"}},
      {"group not blocking raycasts",
       [&] { panel->gameObject().addComponent<engine::CanvasGroup>()->blocksRaycasts = false; },
       {"Cover"}},
      {"disabled group has no effect",
       [&] {
         auto* group = icon->gameObject().addComponent<engine::CanvasGroup>();
         group->blocksRaycasts = false;
         // The flag is still set to let raycasts through, but a disabled group is ignored and the
         // icon remains a target.
         group->setEnabled(false);
       },
       {"Cover", "Icon", "Panel"}},
      {"invisible graphics still count", [&] { cover->color.w = 0; }, {"Cover", "Icon", "Panel"}},
      {"hit surfaces count",
       [&] {
         // Added last and directly on the canvas, the surface comes in front of the cover.
         addWidget<engine::HitSurface>("Surface", {0, 0}, {10, 10});
       },
       {"Surface", "Cover", "Icon", "Panel"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    EXPECT_EQ(hitsAt({540, 960}), c.expected);
    // Undo for the next case.
    cover->raycastTarget = true;
    cover->color.w = 1;
    icon->setEnabled(true);
    panel->gameObject().setActive(true);
    // Only some cases add a group, hence the null check; the cover never gets one. Destruction has
    // to be immediate, because the next case raycasts without a step in between.
    for (engine::Image* image : {panel, icon})
      if (auto* group = image->getComponent<engine::CanvasGroup>()) scene->destroyImmediate(group);
    // A surface left behind would head the list in any case that follows.
    if (engine::GameObject* surface = scene->find("Surface")) scene->destroyImmediate(surface);
  }
}

TEST_F(RaycastTest, HigherSortOrderCanvasesComeFirst) {
  // A second root canvas, separate from the fixture's, so its order against the other canvas is
  // decided by sortOrder first.
  engine::GameObject* overlay = create("Overlay");
  overlay->addComponent<engine::RectTransform>();
  auto* overlayCanvas = overlay->addComponent<engine::Canvas>();
  addWidget<engine::Image>("Popup", {0, 0}, {50, 50}, &overlay->transform());
  EXPECT_EQ(hitsAt({540, 960}).front(), "Popup");  // equal sort orders: the later canvas is in front
  // The canvas order outweighs the order of creation: the popup now comes after even the panel at
  // the back of the raised canvas.
  canvas->sortOrder = 1;
  EXPECT_EQ(hitsAt({540, 960}), (Names{"Cover", "Icon", "Panel", "Popup"}));
  EXPECT_EQ(hits.back().canvas, overlayCanvas);
  // Deactivating the overlay removes its popup, leaving the three graphics of the fixture's
  // canvas.
  overlay->setActive(false);
  EXPECT_EQ(hitsAt({540, 960}).size(), 3u);
}

}  // namespace
