// What the GL scene renderer uploads per frame, checked without a context: instance data
// per renderer, transparent instances back to front, particles as six-vertex quads.
#include "engine/render/frame_packing.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_world.h"
#include "tests/harness/harness.h"

namespace {

using engine::kInstanceFloats;
using engine::kParticleFloats;

class FramePackingTest : public testing_support::SceneTest {
 protected:
  // Renderers at the given depths along +z, each tinted red by its index; they share the
  // render world's batch of no mesh and no material.
  const engine::RenderBatch& fill(std::initializer_list<float> depths) {
    engine::MeshRenderer* r = nullptr;
    int index = 0;
    for (float z : depths) {
      engine::GameObject* object = create("R");
      object->transform().setPosition({1, 2, z});
      r = object->addComponent<engine::MeshRenderer>();
      r->setColor({static_cast<float>(index++), 0.5f, 0.25f, 1});
    }
    scene->subsystem<engine::RenderWorld>().batches();
    return *r->batch();
  }
  // The renderer index of each packed instance, in packed order.
  static std::vector<int> packedOrder(std::span<const float> data) {
    std::vector<int> out;
    for (std::size_t i = 0; i < data.size(); i += kInstanceFloats) out.push_back(static_cast<int>(data[i + 16]));
    return out;
  }

  std::vector<std::pair<float, int>> order;
  std::vector<float> data;
};

TEST_F(FramePackingTest, InstancesCarryMatrixAndColourInBatchOrderOrBackToFront) {
  const engine::RenderBatch& batch = fill({5, 20, 10, 20});
  const std::span<const float> inOrder = engine::packInstances(batch, {0, 0, 0}, false, order, data);
  ASSERT_EQ(inOrder.size(), 4u * kInstanceFloats);
  EXPECT_EQ(packedOrder(inOrder), (std::vector<int>{0, 1, 2, 3}));
  // Column-major matrix: the translation is floats 12..14; then the colour.
  EXPECT_FLOAT_EQ(inOrder[kInstanceFloats + 12], 1);
  EXPECT_FLOAT_EQ(inOrder[kInstanceFloats + 13], 2);
  EXPECT_FLOAT_EQ(inOrder[kInstanceFloats + 14], 20);
  EXPECT_FLOAT_EQ(inOrder[kInstanceFloats + 17], 0.5f);
  // Far first; equal distances keep batch order. The buffers are reused, not appended to.
  EXPECT_EQ(packedOrder(engine::packInstances(batch, {0, 0, 0}, true, order, data)), (std::vector<int>{1, 3, 2, 0}));
  EXPECT_EQ(packedOrder(engine::packInstances(batch, {0, 0, 30}, true, order, data)), (std::vector<int>{0, 2, 1, 3}))
      << "distance from the camera, whichever side";
  EXPECT_EQ(data.size(), 4u * kInstanceFloats);
}

TEST_F(FramePackingTest, ParticlesBecomeSixVerticesWithCornerColourAndHalfSize) {
  auto* ps = create("Sparks")->addComponent<engine::ParticleSystem>();
  ps->startSize = 2;
  ps->startColor = {1, 0, 0, 0.5f};
  ps->emit(3, {4, 5, 6});
  std::vector<engine::ParticleSystem*> systems{ps, ps};
  EXPECT_EQ(engine::packParticles(systems, data), 2 * 3 * engine::kParticleVertices);
  const float* v = data.data();
  EXPECT_EQ(std::vector<float>(v, v + kParticleFloats), (std::vector<float>{4, 5, 6, -1, -1, 1, 0, 0, 0.5f, 1}));
  const float* last = data.data() + data.size() - kParticleFloats;
  EXPECT_FLOAT_EQ(last[3], -1);
  EXPECT_FLOAT_EQ(last[4], 1);
  ps->clear();
  EXPECT_EQ(engine::packParticles(systems, data), 0);
  EXPECT_TRUE(data.empty());
}

}  // namespace
