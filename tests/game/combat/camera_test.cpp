// The camera rig copies its target's pose after all per-frame updates; the frustum helpers.
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/math/conventions.h"
#include "engine/render/camera.h"
#include "game/combat/cam_controller.h"
#include "game/combat/camera_utils.h"
#include "tests/harness/harness.h"

namespace {

using VORN::OndraToolkit::CameraUtils;

// Turns and moves its object in its per-frame update.
class Spinner : public engine::Component {
 public:
  // Each update changes the pose by 10 degrees and one unit, so a rig that copied it one update
  // late would miss the tolerances by far.
  void update() override {
    transform().rotate({0, 10, 0});
    transform().translate({0, 0, 1});
  }
};

class CamControllerTest : public testing_support::SceneTest {
 protected:
  // Created before the player, so plain creation order would update the rig first.
  CamController* rig = create("rig")->addComponent<CamController>();
  engine::GameObject* player = create("player");
};

TEST_F(CamControllerTest, FollowsTheTargetsPoseAfterItsUpdate) {
  player->transform().setPosition({3, 1, 4});
  player->transform().setEulerAngles({0, 45, 0});
  step();
  EXPECT_EQ(rig->transform().position(), glm::vec3(0)) << "no target: the rig stays";

  rig->Setup(&player->transform());
  // Setup takes over the pose at once, with no step in between.
  EXPECT_LT(glm::length(rig->transform().position() - glm::vec3(3, 1, 4)), 1e-5f);
  player->addComponent<Spinner>();  // updates after the rig was created
  step(3);
  EXPECT_LT(glm::length(rig->transform().position() - player->transform().position()), 1e-5f);
  EXPECT_LT(engine::angleBetween(rig->transform().rotation(), player->transform().rotation()), 1e-3f);

  const glm::vec3 last = rig->transform().position();
  // With its target gone the rig must keep its last pose and not read the destroyed transform.
  scene->destroyImmediate(player);
  step();
  EXPECT_EQ(rig->transform().position(), last);
}

TEST(CameraUtilsTest, FrustumAtDepth) {
  engine::Scene scene;
  auto* camera = scene.createObject("cam")->addComponent<engine::Camera>();
  camera->fieldOfView = 60;
  // Fixes width over height at 0.5, whatever the screen size.
  camera->aspectOverride = 0.5f;
  camera->transform().setPosition({0, 2, -10});
  // The plane z = 0 lies 10 in front of the camera, so its height is 2 * 10 * tan(30°) = 11.547
  // and its width 5.774. Around the camera's y of 2, the view spans from about -3.774 to 7.774.
  const float h = 20.0f * std::tan(30.0f * engine::kDegToRad);
  EXPECT_NEAR(CameraUtils::GetFrustumHeightAtZ(*camera, 0), 11.547f, 1e-3f);
  EXPECT_NEAR(CameraUtils::GetFrustumWidthAtZ(*camera, 0), h * 0.5f, 1e-4f);
  const CameraUtils::CamBounds bounds = CameraUtils::GetCamBounds(*camera, 0);
  EXPECT_NEAR(bounds.top, 2 + h / 2, 1e-4f);
  EXPECT_NEAR(bounds.bottom, 2 - h / 2, 1e-4f);
  // The inverse of the width helper: given the width seen at z = 0, it returns the camera's own z.
  EXPECT_NEAR(CameraUtils::GetCamZForFrustumWidthAtZ(*camera, 0, h * 0.5f), -10.0f, 1e-4f);
}

}  // namespace
