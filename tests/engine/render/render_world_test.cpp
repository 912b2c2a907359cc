// The render registry: shared materials swapped without copies, batches by mesh, material
// and sorting, registration that follows enabled and active, lights and fog.
#include "engine/render/render_world.h"

#include "engine/core/content.h"
#include "engine/core/instantiate.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/scene_lighting.h"
#include "engine/render/sorting_layers.h"
#include "tests/harness/harness.h"

namespace {

// These tests create renderers, lights and scene lighting as components and check what the scene's
// render world reports about them. Renderers are grouped into batches by mesh, material and
// sorting, and each batch keeps a parallel array of instances with a matrix and a tint per
// renderer. Most checks change a component, ask the world for its batches again and look the batch
// up by material. The fixture owns the cube and the two materials that the renderers refer to.
class RenderWorldTest : public testing_support::SceneTest {
 protected:
  // The layer list is static and outlasts the scene, so it is put back for whichever test runs
  // next.
  ~RenderWorldTest() override { engine::SortingLayers::define({"Default"}); }

  engine::MeshRenderer* makeRenderer(engine::Material* material, engine::Mesh* m = nullptr) {
    auto* r = create("renderer")->addComponent<engine::MeshRenderer>();
    // Without a mesh argument renderers share the fixture's cube, so the material and sorting
    // alone decide their batches.
    r->setMesh(m ? m : mesh.get());
    r->setSharedMaterial(material);
    return r;
  }
  engine::RenderWorld& world() { return scene->subsystem<engine::RenderWorld>(); }
  const engine::RenderBatch* batchOf(const engine::Material* material) {
    // Asks for the batches anew on each call, and returns the first match, or null when no
    // renderer in the world uses the material.
    for (const engine::RenderBatch* b : world().batches())
      if (b->material == material) return b;
    return nullptr;
  }

  std::unique_ptr<engine::Mesh> mesh = engine::makeCube();
  engine::Material alive;
  engine::Material dead;
};

TEST_F(RenderWorldTest, SwappingASharedMaterialCopiesNothing) {
  engine::MeshRenderer* r[3] = {makeRenderer(&alive), makeRenderer(&alive), makeRenderer(&alive)};
  alive.color = {0, 1, 0, 1};
  for (auto* renderer : r) EXPECT_EQ(renderer->sharedMaterial()->color, glm::vec4(0, 1, 0, 1));

  r[0]->setSharedMaterial(&dead);
  r[2]->setSharedMaterial(&dead);
  EXPECT_EQ(r[0]->sharedMaterial(), &dead);
  EXPECT_EQ(r[1]->sharedMaterial(), &alive);
  EXPECT_EQ(r[2]->sharedMaterial(), &dead);
  // Edited after the swap: the renderer sees the change through its pointer, while the other
  // material keeps its green.
  dead.color = {1, 0, 0, 1};
  EXPECT_EQ(r[2]->sharedMaterial()->color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(alive.color, glm::vec4(0, 1, 0, 1));

  ASSERT_EQ(world().batches().size(), 2u);
  EXPECT_EQ(batchOf(&alive)->renderers, std::vector<engine::MeshRenderer*>{r[1]});
  EXPECT_EQ(batchOf(&dead)->renderers.size(), 2u);
  EXPECT_EQ(r[0]->batch(), batchOf(&dead));
  EXPECT_EQ(world().rendererCount(), 3);
}

TEST_F(RenderWorldTest, RegistrationFollowsEnabledActiveAndDestroyed) {
  engine::MeshRenderer* a = makeRenderer(&alive);
  engine::MeshRenderer* b = makeRenderer(&alive);
  a->setEnabled(false);
  EXPECT_EQ(world().rendererCount(), 1);
  EXPECT_EQ(a->batch(), nullptr);
  // The last registered renderer leaves, and its batch goes with it instead of staying behind
  // empty.
  b->gameObject().setActive(false);
  EXPECT_TRUE(world().batches().empty());
  a->setEnabled(true);
  b->gameObject().setActive(true);
  EXPECT_EQ(world().rendererCount(), 2);
  // Changes made while unregistered are picked up on registration.
  a->setEnabled(false);
  a->setSharedMaterial(&dead);
  a->setEnabled(true);
  EXPECT_EQ(a->batch(), batchOf(&dead));
  // Destroying the object unregisters its renderer too, which leaves no batch for this material.
  scene->destroyImmediate(&b->gameObject());
  EXPECT_EQ(world().rendererCount(), 1);
  EXPECT_EQ(batchOf(&alive), nullptr);
}

TEST_F(RenderWorldTest, BatchesDrawBySortingLayerThenOrder) {
  engine::SortingLayers::define({"Background", "Default", "Foreground"});
  engine::Material m[5];
  makeRenderer(&m[0])->setSortingLayerName("Foreground");
  makeRenderer(&m[1])->setSortingOrder(2);
  makeRenderer(&m[2])->setSortingLayerName("Background");
  makeRenderer(&m[3])->setSortingLayerName("Unknown");  // draws with Default
  auto* last = makeRenderer(&m[4]);
  last->setSortingLayerName("Default");
  last->setSortingOrder(5);
  std::vector<const engine::Material*> order;
  for (const engine::RenderBatch* batch : world().batches()) order.push_back(batch->material.get());
  // Background holds 2; Default holds 3, 1 and 4 with orders 0, 2 and 5; Foreground holds 0. The
  // layer is compared first, so order 5 in Default still draws before order 0 in Foreground.
  EXPECT_EQ(order, (std::vector<const engine::Material*>{&m[2], &m[3], &m[1], &m[4], &m[0]}));

  // Redefining the layers re-sorts existing batches without touching a renderer. Background is now
  // last, so 2 moves from the front to the back.
  engine::SortingLayers::define({"Foreground", "Background"});  // "Default" goes first
  EXPECT_EQ(world().batches().front()->material.get(), &m[3]);
  EXPECT_EQ(world().batches().back()->material.get(), &m[2]);
}

TEST_F(RenderWorldTest, SameMeshAndMaterialShareOneBatch) {
  auto sphere = engine::makeSphere();
  for (int i = 0; i < 4; ++i) makeRenderer(&alive);
  engine::MeshRenderer* odd = makeRenderer(&alive, sphere.get());
  ASSERT_EQ(world().batches().size(), 2u);
  // Four cubes and one sphere; the sum is checked because these two batches may come in either
  // order.
  EXPECT_EQ(world().batches()[0]->renderers.size() + world().batches()[1]->renderers.size(), 5u);
  // The sphere's batch loses its only renderer and disappears, and the cube's batch grows to five.
  odd->setMesh(mesh.get());
  ASSERT_EQ(world().batches().size(), 1u);
  EXPECT_EQ(world().batches()[0]->renderers.size(), 5u);
  EXPECT_EQ(world().batches()[0]->mesh.get(), mesh.get());
}

TEST_F(RenderWorldTest, ContentRenderersShareTheLoadedMaterial) {
  testing_support::TempDir dir;
  dir.write("materials/enemy.json", R"({"type": "Material", "color": [1, 0, 0, 1], "lit": false})");
  // The layer name is not among the defined layers; the renderer still keeps it as written.
  dir.write("templates/enemy.json", R"({"template": {"name": "Enemy", "components": [
      {"type": "MeshRenderer", "mesh": "mesh/sphere", "sharedMaterial": "materials/enemy.json",
       "sortingLayerName": "Front", "sortingOrder": 3}]}})");
  engine::ContentLibrary library(dir.path());
  engine::registerBuiltinMeshes(library);
  auto* tmpl = library.loadAs<engine::GameObject>("templates/enemy.json");
  auto* material = library.loadAs<engine::Material>("materials/enemy.json");
  EXPECT_FALSE(material->lit);
  engine::GameObject* a = engine::instantiate(*tmpl, nullptr);
  engine::GameObject* b = engine::instantiate(*tmpl, nullptr);
  auto* ra = a->getComponent<engine::MeshRenderer>();
  EXPECT_EQ(ra->sharedMaterial(), material);
  EXPECT_EQ(b->getComponent<engine::MeshRenderer>()->sharedMaterial(), material);
  EXPECT_EQ(ra->mesh(), library.builtin("mesh/sphere"));
  EXPECT_EQ(ra->sortingLayerName(), "Front");
  EXPECT_EQ(ra->sortingOrder(), 3);
  ASSERT_EQ(world().batches().size(), 1u);
  // Two and not three: the loaded template's own renderer is not registered with the scene's
  // world.
  EXPECT_EQ(world().batches()[0]->renderers.size(), 2u);
  // The instances go before the library, a local that is destroyed at the end of the test and that
  // their mesh and material were loaded through.
  scene->destroyImmediate(a);
  scene->destroyImmediate(b);
}

TEST_F(RenderWorldTest, LightsAndFogOfTheScene) {
  EXPECT_EQ(world().lighting(), nullptr);
  auto* light = create("sun")->addComponent<engine::Light>();
  // A pitch of 90 degrees turns forward from +z to straight down.
  light->transform().setEulerAngles({90, 0, 0});
  EXPECT_EQ(world().lights(), std::vector<engine::Light*>{light});
  EXPECT_NEAR(light->direction().y, -1.0f, 1e-5f);

  auto* lighting = create("lighting")->addComponent<engine::SceneLighting>();
  EXPECT_EQ(world().lighting(), lighting);
  lighting->fogStart = 10;
  lighting->fogEnd = 30;
  EXPECT_EQ(lighting->fogVisibility(20), 1.0f);  // fog off
  lighting->fog = true;
  // Visibility falls linearly between start and end and is clamped outside: at 20 it is (30 - 20)
  // / (30 - 10) = 0.5.
  const std::pair<float, float> cases[] = {{0, 1}, {10, 1}, {20, 0.5f}, {30, 0}, {99, 0}};
  for (auto [distance, visible] : cases) EXPECT_FLOAT_EQ(lighting->fogVisibility(distance), visible) << distance;
  lighting->gameObject().setActive(false);
  EXPECT_EQ(world().lighting(), nullptr);
}

}  // namespace

namespace {

// A batch's matrices follow its renderers' transforms, whether a renderer moved itself, an
// ancestor moved, or renderers left the batch (swapping the last into the gap).
TEST_F(RenderWorldTest, BatchMatricesFollowTheTransformsThatChanged) {
  engine::GameObject* parent = create("parent");
  engine::MeshRenderer* r[3] = {makeRenderer(&alive), makeRenderer(&alive), makeRenderer(&alive)};
  r[2]->transform().setParent(&parent->transform());
  // Finds the renderer's index and reads the instance at the same index, since the two arrays run
  // in parallel. Going through batchOf asks the world for its batches first, so moves made since
  // the last call are included. The -1 vector marks a renderer that is not in the batch and
  // matches no expected position.
  const auto worldIn = [&](const engine::MeshRenderer* renderer) {
    const engine::RenderBatch* b = batchOf(&alive);
    for (std::size_t i = 0; i < b->renderers.size(); ++i)
      if (b->renderers[i] == renderer) return b->instances[i].world.position();
    return glm::vec3(-1.0f);
  };
  r[0]->transform().setPosition({1, 0, 0});
  parent->transform().setPosition({0, 5, 0});
  EXPECT_EQ(worldIn(r[0]), glm::vec3(1, 0, 0));
  EXPECT_EQ(worldIn(r[1]), glm::vec3(0, 0, 0));
  EXPECT_EQ(worldIn(r[2]), glm::vec3(0, 5, 0));
  r[0]->setEnabled(false);
  // Moved after the swap, so the change has to reach the renderer at its new index, 0 instead of
  // 2.
  parent->transform().setPosition({0, 6, 0});
  EXPECT_EQ(worldIn(r[2]), glm::vec3(0, 6, 0)) << "moved into the gap, and still followed";
  r[0]->setEnabled(true);
  EXPECT_EQ(worldIn(r[0]), glm::vec3(1, 0, 0));
}

// A batch's tints follow its renderers' colours, set while they are in it or before they
// joined, through a gap filled by the batch's last renderer and a move to another batch.
TEST_F(RenderWorldTest, BatchTintsFollowTheRenderersColours) {
  engine::MeshRenderer* r[3] = {makeRenderer(&alive), makeRenderer(&alive), makeRenderer(&alive)};
  // Reads the renderer's own batch directly, without asking the world to update. The renderer must
  // be enabled here, as its batch is null otherwise.
  const auto tintIn = [](const engine::MeshRenderer* renderer) {
    const engine::RenderBatch* b = renderer->batch();
    for (std::size_t i = 0; i < b->renderers.size(); ++i)
      if (b->renderers[i] == renderer) return b->instances[i].color;
    return glm::vec4(-1.0f);
  };
  const glm::vec4 red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  r[0]->setColor(red);
  // Only the alpha of the tint takes the tweened value; red, green and blue stay at 1.
  r[2]->applyTween(engine::TweenProperty::Alpha, glm::vec4(0.25f));
  // Leaves index 1 free, which the last renderer fills from index 2.
  r[1]->setEnabled(false);
  r[1]->setColor(blue);
  EXPECT_EQ(tintIn(r[0]), red);
  EXPECT_EQ(tintIn(r[2]), glm::vec4(1, 1, 1, 0.25f)) << "moved into the gap with its tint";
  r[1]->setEnabled(true);
  EXPECT_EQ(tintIn(r[1]), blue) << "set while it was out of the batch";
  r[0]->setSharedMaterial(&dead);
  // Changes alpha alone, so the red set before the move must still be there.
  r[0]->setAlpha(0.5f);
  EXPECT_EQ(tintIn(r[0]), glm::vec4(1, 0, 0, 0.5f)) << "carried to its new batch";
}

// A renderer whose transform moves into another scene's store (under an object there) is
// found again: the slot it left, taken by another transform, does not move it, and it
// follows its new parent.
TEST_F(RenderWorldTest, ARendererFollowsItsTransformIntoAnotherStore) {
  engine::Scene second;
  engine::MeshRenderer* r = makeRenderer(&alive);
  const auto worldOf = [&] { return batchOf(&alive)->instances[0].world.position(); };
  // Called for its effect: the batch exists with the old position before the transform moves, so
  // the checks below cover an update and not a first build.
  worldOf();
  engine::Transform& anchor = second.createObject("Anchor")->transform();
  anchor.setPosition({0, 3, 0});
  // With false the local position is kept, so the renderer lands on the anchor at height 3 instead
  // of staying at the origin.
  r->transform().setParent(&anchor, false);
  engine::GameObject* squatter = create("squatter");
  squatter->transform().setPosition({9, 9, 9});
  EXPECT_EQ(worldOf(), glm::vec3(0, 3, 0));
  anchor.setPosition({0, 4, 0});
  EXPECT_EQ(worldOf(), glm::vec3(0, 4, 0)) << "followed in the other store";
  // Moving the object created after the transform left must not reach the renderer's matrix, even
  // if it reuses the old slot.
  squatter->transform().setPosition({8, 8, 8});
  EXPECT_EQ(worldOf(), glm::vec3(0, 4, 0));
  // Detached before the second scene, a local, is destroyed along with the anchor.
  r->transform().setParent(nullptr);
}

}  // namespace
