// What the GL back end draws around the meshes, checked without a context: the blob
// shadows it uploads per frame and the sky's colour by elevation.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/render/frame_packing.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"
#include "engine/render/scene_lighting.h"
#include "tests/harness/harness.h"

namespace {

using engine::kShadowFloats;

class BlobShadowTest : public testing_support::SceneTest {
 protected:
  engine::MeshRenderer* add(engine::RenderBatch& batch, glm::vec3 position, float scale, float alpha) {
    engine::GameObject* object = create("R");
    object->transform().setPosition(position);
    object->transform().setLocalScale(glm::vec3(scale));
    auto* r = object->addComponent<engine::MeshRenderer>();
    r->setAlpha(alpha);
    batch.renderers.push_back(r);
    return r;
  }
};

TEST_F(BlobShadowTest, OnlyMaterialsAskingForOneCastADiscScaledAndFadedWithTheirRenderer) {
  engine::Material shadowed, plain;
  shadowed.blobShadowRadius = 0.5f;
  shadowed.blobShadowAlpha = 0.6f;
  engine::RenderBatch withShadows, without;
  withShadows.material = &shadowed;
  without.material = &plain;
  add(withShadows, {1, 3, -2}, 1.0f, 1.0f);
  add(withShadows, {4, 0.5f, 5}, 3.0f, 0.5f);
  add(without, {9, 9, 9}, 1.0f, 1.0f);
  std::vector<engine::RenderBatch*> batches{&without, &withShadows};
  std::vector<float> out{42};
  ASSERT_EQ(engine::packBlobShadows(batches, out), 2);
  ASSERT_EQ(out.size(), 2u * kShadowFloats) << "the buffer is refilled, not appended to";
  // Per disc: the floor point under the renderer (x, z), the radius, the alpha.
  EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 4), (std::vector<float>{1, -2, 0.5f, 0.6f}));
  EXPECT_EQ(std::vector<float>(out.begin() + 4, out.end()), (std::vector<float>{4, 5, 1.5f, 0.3f}));
  shadowed.blobShadowRadius = 0.0f;
  EXPECT_EQ(engine::packBlobShadows(batches, out), 0) << "a radius of 0 casts none";
  EXPECT_TRUE(out.empty());
}

TEST(SkyTest, TheSkyBlendsFromTheHorizonToTheZenithByElevation) {
  engine::SceneLighting sky;
  sky.skyHorizonColor = {1, 0, 0, 1};
  sky.skyZenithColor = {0, 0, 1, 1};
  const struct {
    glm::vec3 direction;
    glm::vec4 expected;
  } cases[] = {
      {{0, 0, 1}, {1, 0, 0, 1}},                // the horizon
      {{0, -5, 1}, {1, 0, 0, 1}},               // below it, the horizon's colour
      {{0, 3, 0}, {0, 0, 1, 1}},                // straight up, whatever the length
      {{0, 1, 1}, {0.29289f, 0, 0.70711f, 1}},  // 45 degrees: by the sine of the elevation
      {{0, 0, 0}, {1, 0, 0, 1}},                // no direction
  };
  for (const auto& c : cases) {
    const glm::vec4 got = sky.skyColor(c.direction);
    EXPECT_LT(glm::length(got - c.expected), 1e-4f) << c.direction.x << "," << c.direction.y << "," << c.direction.z;
  }
}

}  // namespace
