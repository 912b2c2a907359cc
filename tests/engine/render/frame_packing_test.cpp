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
  // Renderers at the given depths along +z, each tinted red by its index.
  void fill(std::initializer_list<float> depths) {
    for (float z : depths) {
      engine::GameObject* object = create("R");
      object->transform().setPosition({1, 2, z});
      auto* r = object->addComponent<engine::MeshRenderer>();
      r->color = {static_cast<float>(batch.renderers.size()), 0.5f, 0.25f, 1};
      batch.renderers.push_back(r);
    }
  }
  // The renderer index of each packed instance, in packed order.
  std::vector<int> packedOrder() const {
    std::vector<int> out;
    for (std::size_t i = 0; i < data.size(); i += kInstanceFloats) out.push_back(static_cast<int>(data[i + 16]));
    return out;
  }

  engine::RenderBatch batch;
  std::vector<std::pair<float, int>> order;
  std::vector<float> data;
};

TEST_F(FramePackingTest, InstancesCarryMatrixAndColourInBatchOrderOrBackToFront) {
  fill({5, 20, 10, 20});
  EXPECT_EQ(engine::packInstances(batch, {0, 0, 0}, false, order, data), 4);
  ASSERT_EQ(data.size(), 4u * kInstanceFloats);
  EXPECT_EQ(packedOrder(), (std::vector<int>{0, 1, 2, 3}));
  // Column-major matrix: the translation is floats 12..14; then the colour.
  EXPECT_FLOAT_EQ(data[kInstanceFloats + 12], 1);
  EXPECT_FLOAT_EQ(data[kInstanceFloats + 13], 2);
  EXPECT_FLOAT_EQ(data[kInstanceFloats + 14], 20);
  EXPECT_FLOAT_EQ(data[kInstanceFloats + 17], 0.5f);
  // Far first; equal distances keep batch order. The buffers are reused, not appended to.
  engine::packInstances(batch, {0, 0, 0}, true, order, data);
  EXPECT_EQ(packedOrder(), (std::vector<int>{1, 3, 2, 0}));
  engine::packInstances(batch, {0, 0, 30}, true, order, data);
  EXPECT_EQ(packedOrder(), (std::vector<int>{0, 2, 1, 3})) << "distance from the camera, whichever side";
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
