// Scene helpers: billboards copying the camera's rotation, the camera-side trigger
// receiver, renderer sorting, midpoint placement and objects hidden before their first frame.
#include <glm/gtc/quaternion.hpp>

#include "engine/core/content.h"
#include "engine/core/instantiate.h"
#include "engine/core/reflection.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "tests/harness/harness.h"
#include "toolkit/effects/disable_on_start.h"
#include "toolkit/effects/facing_camera.h"
#include "toolkit/effects/fx_cam_animator.h"
#include "toolkit/effects/place_between.h"
#include "toolkit/effects/sorting_layer.h"

namespace scene_helpers_test {

using VORN::OndraToolkit::DisableOnStart;
using VORN::OndraToolkit::FacingCamera;
using VORN::OndraToolkit::FXCamAnimator;
using VORN::OndraToolkit::PlaceBetween;
using VORN::OndraToolkit::SortingLayer;

// Counts its creation and frame callbacks.
class Probe : public engine::Component {
 public:
  int awakes = 0;
  int updates = 0;
  void awake() override { ++awakes; }
  void update() override { ++updates; }
};
// Registers the type with the engine's reflection; the empty callback means it exposes no fields.
const engine::Reflect<Probe, engine::Component> reflectProbe{"SceneHelpersTestProbe", [](auto&) {}};

using SceneHelpersTest = testing_support::SceneTest;

// The absolute value accepts both signs, since a quaternion and its negation are the same
// rotation.
void expectSameRotation(const glm::quat& a, const glm::quat& b) { EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4f); }

TEST_F(SceneHelpersTest, FacingCameraCopiesTheCameraRotationNotItsDirection) {
  engine::GameObject* parent = create("Parent");
  // With a turned parent, writing the camera's rotation as a local rotation would leave the board
  // 70 degrees off in world space.
  parent->transform().setEulerAngles({0, 70, 0});
  engine::GameObject* board = create("Board", &parent->transform());
  board->transform().setPosition({5, 0, 0});
  // Taken before the component is added, so it is the pose that has to survive a frame without a
  // main camera.
  const glm::quat start = board->transform().rotation();
  board->addComponent<FacingCamera>();
  step();
  expectSameRotation(board->transform().rotation(), start);  // no main camera: untouched

  auto* camera = create("Cam")->addComponent<engine::Camera>();
  camera->isMain = true;
  // The camera is placed away from the board and is also rolled by 5 degrees, so a board that
  // turned to look at the camera's position would end up with a different rotation from one that
  // copies it.
  camera->transform().setPosition({0, 10, -10});
  camera->transform().setEulerAngles({20, 35, 5});
  step();
  expectSameRotation(board->transform().rotation(), camera->transform().rotation());
  // A second pose shows that the copy is repeated on later frames and not made just once.
  camera->transform().setEulerAngles({-10, 180, 0});
  step();
  expectSameRotation(board->transform().rotation(), camera->transform().rotation());
}

TEST_F(SceneHelpersTest, FXCamAnimatorSetsTheNamedTrigger) {
  engine::GameObject* cam = create("Cam");
  auto* receiver = cam->addComponent<FXCamAnimator>();
  receiver->Trigger("Shake");  // no animator: nothing
  auto* animator = cam->addComponent<engine::Animator>();
  // Two parameters are needed to show that the trigger is chosen by name and the other one stays
  // unset.
  animator->parameters = {{"Shake"}, {"Flash"}};
  receiver->animator = animator;
  receiver->Trigger("Flash");
  EXPECT_TRUE(animator->getBool("Flash"));
  EXPECT_FALSE(animator->getBool("Shake"));
}

TEST_F(SceneHelpersTest, SortingLayerConfiguresTheMeshRendererAtCreation) {
  testing_support::TempDir dir;
  engine::ContentLibrary library(dir.path());
  // SortingLayer is listed before MeshRenderer on purpose of order: its settings must reach a
  // renderer that comes later in the component list.
  dir.write("sprite.json", R"({"template": {"name": "Sprite", "components": [
      {"type": "SortingLayer", "SortingLayerName": "Front", "SortingOrder": 4}, {"type": "MeshRenderer"}]}})");
  // Leaves both fields out, so the renderer is expected to have layer "Default" and order 0.
  dir.write("plain.json", R"({"template": {"name": "Plain", "components": [
      {"type": "SortingLayer"}, {"type": "MeshRenderer"}]}})");
  dir.write("bare.json", R"({"template": {"name": "Bare", "components": [{"type": "SortingLayer"}]}})");

  struct Case {
    const char* file;
    const char* layer;
    int order;
  };
  for (const Case& c : {Case{"sprite.json", "Front", 4}, Case{"plain.json", "Default", 0}}) {
    SCOPED_TRACE(c.file);
    // No frame is stepped after this, so the renderer has to be configured by the time instantiate
    // returns.
    engine::GameObject* copy = engine::instantiate(*library.loadAs<engine::GameObject>(c.file));
    const auto* renderer = copy->getComponent<engine::MeshRenderer>();
    EXPECT_EQ(renderer->sortingLayerName(), c.layer);
    EXPECT_EQ(renderer->sortingOrder(), c.order);
  }
  // Creation must succeed even when there is no renderer to configure.
  EXPECT_NE(engine::instantiate(*library.loadAs<engine::GameObject>("bare.json")), nullptr) << "no renderer";
}

TEST_F(SceneHelpersTest, PlaceBetweenMovesOnlyWithBothEnds) {
  engine::Transform* a = &create("A")->transform();
  engine::Transform* b = &create("B")->transform();
  a->setPosition({2, 0, -4});
  b->setPosition({6, 8, 0});
  engine::GameObject* gone = create("Gone");
  // The reference is taken while the object is alive and outlives it, which gives a row with an
  // end that was assigned but no longer exists, as opposed to a null one.
  const engine::Ref<engine::Transform> destroyed = &gone->transform();
  scene->destroyImmediate(gone);
  auto* between = create("Between")->addComponent<PlaceBetween>();
  const glm::vec3 start{1, 1, 1};

  struct Case {
    const char* what;
    engine::Ref<engine::Transform> obj1;
    engine::Ref<engine::Transform> obj2;
    glm::vec3 expected;
  };
  // Only the last row moves the object, to the midpoint on each axis: (2 + 6) / 2 = 4, (0 + 8) / 2
  // = 4 and (-4 + 0) / 2 = -2.
  const Case cases[] = {
      {"first missing", nullptr, b, start},
      {"second missing", a, nullptr, start},
      {"second destroyed", a, destroyed, start},
      {"both", a, b, {4, 4, -2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Restores the known position first, so that "did not move" can be checked as equality with
    // start.
    between->transform().setPosition(start);
    between->obj1 = c.obj1;
    between->obj2 = c.obj2;
    between->Place();
    EXPECT_EQ(between->transform().position(), c.expected);
  }
}

TEST_F(SceneHelpersTest, DisableOnStartHidesAfterCreationBeforeTheFirstFrame) {
  engine::GameObject* panel = create("Panel");
  // Kept inactive while it is put together, so that the components and the child are all present
  // when the panel is activated below.
  panel->setActive(false);
  auto* own = panel->addComponent<Probe>();
  panel->addComponent<DisableOnStart>();
  auto* child = create("Child", &panel->transform())->addComponent<Probe>();
  panel->setActive(true);
  // Activation alone does not hide the panel; that happens during the steps that follow.
  EXPECT_TRUE(panel->activeSelf());
  // Several frames are run so that an update slipping through on any of them would show in the
  // counters.
  step(3);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(own->awakes, 1);
  EXPECT_EQ(child->awakes, 1);
  // Together with the awake counts of 1, this pins the moment of hiding: after both probes were
  // created, but before either got an update, including the one on the child.
  EXPECT_EQ(own->updates, 0);
  EXPECT_EQ(child->updates, 0);
}

}  // namespace scene_helpers_test
