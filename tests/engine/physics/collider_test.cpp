// Colliders: world shapes from centre and size under a scaled, rotated and moved transform,
// queried through the static facade, and loaded from content.
#include "engine/physics/collider.h"

#include <glm/geometric.hpp>

#include "engine/core/instantiate.h"
#include "engine/math/conventions.h"
#include "engine/physics/physics.h"
#include "tests/harness/harness.h"

namespace {

using glm::vec3;

class ColliderTest : public testing_support::SceneTest {
 protected:
  ColliderTest() { engine::Physics::autoSyncTransforms = true; }

  // The single hit of a cast from the origin along +x, which must exist.
  engine::RaycastHit castAlongX(float radius) {
    engine::RaycastHit hits[4];
    EXPECT_EQ(engine::Physics::sphereCast(vec3(0.0f), radius, {1, 0, 0}, engine::kInfinity, hits, 4), 1);
    return hits[0];
  }
  void expectHit(const engine::RaycastHit& hit, float distance, vec3 point, vec3 normal) {
    EXPECT_NEAR(hit.distance, distance, 1e-4f);
    EXPECT_NEAR(glm::length(hit.point - point), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(hit.normal - normal), 0.0f, 1e-4f);
  }
};

TEST_F(ColliderTest, BoxCentreAndSizeFollowScaleRotationAndPosition) {
  // The pose sits on the collider's own object, or on its parent.
  for (const bool onParent : {false, true}) {
    auto* holder = create("holder");
    holder->transform().setLocalScale(vec3(2.0f));
    holder->transform().setPositionAndRotation({10, 0, 0}, engine::eulerToQuat({0, 90, 0}));
    auto* box = (onParent ? create("box", &holder->transform()) : holder)->addComponent<engine::BoxCollider>();
    box->setSize({1, 1, 3});
    box->setCenter({0, 0, 0.5f});
    // Local +z turns into world +x: the centre lands at x = 11 and the box reaches 3 to each side.
    const engine::RaycastHit hit = castAlongX(0.5f);
    EXPECT_EQ(hit.collider, box) << onParent;
    expectHit(hit, 7.5f, {8, 0, 0}, {-1, 0, 0});

    engine::Collider* found[4];
    EXPECT_EQ(engine::Physics::overlapSphere({13.9f, 0, 0}, 0.1f, found, 4), 1) << onParent;
    EXPECT_EQ(engine::Physics::overlapSphere({11, 1.2f, 0}, 0.1f, found, 4), 0) << "1 unit high each side";
    scene->destroyImmediate(holder);
  }
}

TEST_F(ColliderTest, SphereRadiusScalesWithTheLargestAxisScale) {
  auto* parent = create("parent");
  parent->transform().setLocalScale({1, 3, 2});
  auto* go = create("sphere", &parent->transform());
  go->transform().setLocalPosition({4, 0, 0});
  auto* sphere = go->addComponent<engine::SphereCollider>();
  sphere->setRadius(0.5f);
  // Position (4, 0, 0) under the parent's x scale of 1; radius 0.5 * 3.
  expectHit(castAlongX(0.0f), 2.5f, {2.5f, 0, 0}, {-1, 0, 0});
}

TEST_F(ColliderTest, CapsuleLiesAlongItsDirectionScaled) {
  struct Case {
    engine::CapsuleDirection direction;
    glm::quat rotation;
    float distance;  // of a ray along +x from the origin
  };
  // Height 4 and radius 0.5, scaled by (2, 1, 1): along x the capsule spans 8 units, across
  // it its radius is 0.5 (the larger of the y and z scales is 1).
  const Case cases[] = {
      {engine::CapsuleDirection::X, engine::kIdentity, 20.0f - 4.0f},
      {engine::CapsuleDirection::Y, engine::kIdentity, 20.0f - 1.0f},  // radius 0.5 * 2
      {engine::CapsuleDirection::Z, engine::eulerToQuat({0, 90, 0}), 20.0f - 2.0f},
  };
  for (const Case& c : cases) {
    auto* go = create("capsule");
    go->transform().setPositionAndRotation({20, 0, 0}, c.rotation);
    go->transform().setLocalScale({2, 1, 1});
    auto* capsule = go->addComponent<engine::CapsuleCollider>();
    capsule->setDirection(c.direction);
    capsule->setHeight(4.0f);
    capsule->setRadius(0.5f);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::raycast(vec3(0.0f), {1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << static_cast<int>(c.direction);
    scene->destroyImmediate(go);
  }
}

TEST_F(ColliderTest, FieldsLoadFromContentAndInstancesAreFound) {
  testing_support::TempDir dir;
  dir.write("enemy.json", R"({"template": {"name": "Enemy", "components": [
      {"type": "SphereCollider", "center": [0, 1, 0], "radius": 0.75, "layer": 8},
      {"type": "BoxCollider", "size": [2, 1, 2], "enabled": false},
      {"type": "CapsuleCollider", "radius": 0.25, "height": 3, "direction": "Z"}]}})");
  engine::ContentLibrary library(dir.path());
  auto* enemy = engine::instantiate(*library.loadAs<engine::GameObject>("enemy.json"));
  auto* sphere = enemy->getComponent<engine::SphereCollider>();
  auto* capsule = enemy->getComponent<engine::CapsuleCollider>();
  EXPECT_EQ(sphere->center(), vec3(0, 1, 0));
  EXPECT_EQ(sphere->radius(), 0.75f);
  EXPECT_EQ(sphere->layer(), 8);
  EXPECT_EQ(enemy->getComponent<engine::BoxCollider>()->size(), vec3(2, 1, 2));
  EXPECT_EQ(capsule->height(), 3.0f);
  EXPECT_EQ(capsule->direction(), engine::CapsuleDirection::Z);

  engine::Collider* found[4];
  ASSERT_EQ(engine::Physics::overlapSphere({0, 1.8f, 0}, 0.1f, found, 4), 1);
  EXPECT_EQ(found[0], sphere);
  ASSERT_EQ(engine::Physics::overlapSphere({0, 0, 0.9f}, 0.1f, found, 4), 1) << "the box is authored disabled";
  EXPECT_EQ(found[0], capsule);
}

}  // namespace
