// Camera projection: viewport points of known world points, round trips, and the main camera.
#include "engine/render/camera.h"

#include <glm/gtc/matrix_access.hpp>

#include "engine/math/conventions.h"
#include "tests/harness/harness.h"

namespace {

// Builds cameras from a position, Euler angles, field of view and aspect, then compares their
// projections with values worked out by hand, with the inverse conversions and with the clip-space
// ends of the depth range. makeCamera puts a camera on a new object in the fixture's scene, and
// expectNear compares the resulting points. The last test relies on several cameras living in that
// scene at once, because it changes their flags and active states step by step and asks after each
// change which one main() picks.
class CameraTest : public testing_support::SceneTest {
 protected:
  // Angles and fov are in degrees. An aspect of 0 sets no override, so the camera takes its aspect
  // from the screen size, as the round-trip test needs.
  engine::Camera* makeCamera(glm::vec3 position, glm::vec3 euler, float fov, float aspect) {
    auto* camera = create("camera")->addComponent<engine::Camera>();
    camera->transform().setPosition(position);
    camera->transform().setEulerAngles(euler);
    camera->fieldOfView = fov;
    camera->aspectOverride = aspect;
    return camera;
  }
};

// The tolerance is absolute and applies to each component, so callers widen it for larger values:
// 1e-2 for pixels up to 1920, 1e-3 for world points.
void expectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct ViewportCase {
  const char* what;
  glm::vec3 cameraPosition;
  glm::vec3 cameraEuler;
  float fov;
  float aspect;
  glm::vec3 world;
  // x and y run from 0 to 1 starting at the left and bottom edges; z is the depth along the view
  // in world units, negative behind the camera.
  glm::vec3 viewport;
};

// The field of view is vertical and the aspect widens only x. With aspect 2 the half width at
// depth 10 is 20, so x = 10 lands at 0.5 + 10 / 40 = 0.75.
TEST_F(CameraTest, WorldToViewportPointOfKnownPoints) {
  // tan(45) = 1, so at depth 10 the view spans 10 to each side (times the aspect across).
  const ViewportCase cases[] = {
      {"centre ahead", {0, 0, 0}, {0, 0, 0}, 90, 1, {0, 0, 10}, {0.5f, 0.5f, 10}},
      {"right edge", {0, 0, 0}, {0, 0, 0}, 90, 1, {10, 0, 10}, {1, 0.5f, 10}},
      {"top quarter", {0, 0, 0}, {0, 0, 0}, 90, 1, {0, 5, 10}, {0.5f, 0.75f, 10}},
      {"wide view halves x", {0, 0, 0}, {0, 0, 0}, 90, 2, {10, 0, 10}, {0.75f, 0.5f, 10}},
      {"moved camera", {3, 4, -10}, {0, 0, 0}, 90, 1, {3, 4, 0}, {0.5f, 0.5f, 10}},
      {"yaw 90 looks along +X", {0, 0, 0}, {0, 90, 0}, 90, 1, {8, 0, 0}, {0.5f, 0.5f, 8}},
      {"yaw 90: +Z is on the left", {0, 0, 0}, {0, 90, 0}, 90, 1, {8, 0, 8}, {0, 0.5f, 8}},
      {"pitch 90 looks down", {0, 10, 0}, {90, 0, 0}, 90, 1, {0, 0, 0}, {0.5f, 0.5f, 10}},
      {"behind has negative depth", {0, 0, 0}, {0, 0, 0}, 60, 1, {0, 0, -5}, {0.5f, 0.5f, -5}},
  };
  for (const ViewportCase& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Camera* camera = makeCamera(c.cameraPosition, c.cameraEuler, c.fov, c.aspect);
    expectNear(camera->worldToViewportPoint(c.world), c.viewport);
  }
}

// The point has depth 0, so a plain perspective division would divide by zero and give infinity or
// NaN.
TEST_F(CameraTest, PointInTheCameraPlaneStaysFinite) {
  engine::Camera* camera = makeCamera({0, 0, 0}, {0, 0, 0}, 60, 1);
  const glm::vec3 v = camera->worldToViewportPoint({1, 0, 0});
  EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
  EXPECT_LE(v.z, 0.0f);
}

TEST_F(CameraTest, ViewportAndScreenRoundTrips) {
  scene->input().setScreenSize(1080, 1920);
  // Aspect 0 falls back to 1080 / 1920 = 0.5625. The rotation uses three axes at once, so an
  // inverse that mixes up their order would not round-trip.
  engine::Camera* camera = makeCamera({2, 5, -7}, {20, 35, 10}, 60, 0);
  EXPECT_FLOAT_EQ(camera->aspect(), 1080.0f / 1920.0f);
  for (glm::vec3 v : {glm::vec3(0.5f, 0.5f, 3), glm::vec3(0.1f, 0.9f, 20), glm::vec3(1, 0, 0.5f)}) {
    const glm::vec3 world = camera->viewportToWorldPoint(v);
    expectNear(camera->worldToViewportPoint(world), v);
    const glm::vec3 screen = camera->worldToScreenPoint(world);
    // Screen points are viewport points scaled by the pixel size with depth unchanged: (0.1, 0.9,
    // 20) becomes (108, 1728, 20).
    expectNear(screen, {v.x * 1080, v.y * 1920, v.z}, 1e-2f);
    expectNear(camera->screenToWorldPoint(screen), world, 1e-3f);
  }
}

TEST_F(CameraTest, ProjectionMapsNearAndFarToClipDepthEnds) {
  engine::Camera* camera = makeCamera({0, 0, 0}, {0, 0, 0}, 60, 1.5f);
  camera->nearClipPlane = 0.5f;
  camera->farClipPlane = 200.0f;
  const glm::mat4 p = camera->projectionMatrix();
  for (auto [depth, ndc] : {std::pair{0.5f, -1.0f}, std::pair{200.0f, 1.0f}}) {
    const glm::vec4 clip = p * glm::vec4(0, 0, depth, 1);
    // w carries the positive view depth, so the camera looks along +z here and the division by w
    // maps near to -1 and far to 1, the OpenGL range.
    EXPECT_NEAR(clip.w, depth, 1e-4f);
    EXPECT_NEAR(clip.z / clip.w, ndc, 1e-4f);
  }
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMain) {
  EXPECT_EQ(engine::Camera::main(), nullptr);
  engine::Camera* untagged = makeCamera({}, {}, 60, 1);
  EXPECT_EQ(engine::Camera::main(), nullptr);
  engine::Camera* first = makeCamera({}, {}, 60, 1);
  engine::Camera* second = makeCamera({}, {}, 60, 1);
  first->isMain = second->isMain = true;
  EXPECT_EQ(engine::Camera::main(), first);
  first->setEnabled(false);
  EXPECT_EQ(engine::Camera::main(), second);
  second->gameObject().setActive(false);
  EXPECT_EQ(engine::Camera::main(), nullptr);
  // The second camera is still enabled and tagged, but its object is inactive, so only the first
  // qualifies again.
  first->setEnabled(true);
  EXPECT_EQ(engine::Camera::main(), first);
  scene->destroyImmediate(&first->gameObject());
  EXPECT_EQ(engine::Camera::main(), nullptr);
  // The second camera remains inactive after the first is destroyed, so tagging this one makes it
  // the only candidate.
  untagged->isMain = true;
  EXPECT_EQ(engine::Camera::main(), untagged);
}

}  // namespace
