// Deferred, delayed and immediate destruction, and the liveness of handles after each.
#include "engine/core/scene.h"
#include "tests/harness/harness.h"

namespace {

// Destroys objects in each supported way and checks, through handles, when they stop being live.
// The count of onDestroy calls is a global because the components that would otherwise hold it are
// gone by the time it is read. Handles are tested before and after a step, since the end of a
// frame is when deferred destruction takes effect.
int gDestroyed = 0;

class Marker : public engine::Component {
 public:
  void onDestroy() override { ++gDestroyed; }
};

class DestructionTest : public testing_support::SceneTest {
 protected:
  // The global outlives each test, so it is reset before every one.
  DestructionTest() { gDestroyed = 0; }
};

TEST_F(DestructionTest, DeferredDestroyStaysLiveUntilTheEndOfTheFrame) {
  engine::GameObject* go = create("victim");
  engine::Ref<Marker> marker = go->addComponent<Marker>();
  engine::Ref<engine::GameObject> handle = go;
  bool liveDuringFrame = false;
  // A second marker that is never destroyed: the final count of 1 shows that only the victim's
  // was.
  auto* probe = create("probe")->addComponent<Marker>();
  (void)probe;
  scene->destroy(go);
  // Read before the step, while the destruction is only pending.
  liveDuringFrame = static_cast<bool>(handle) && static_cast<bool>(marker);
  EXPECT_TRUE(liveDuringFrame);
  step();
  EXPECT_FALSE(handle);
  EXPECT_FALSE(marker);
  EXPECT_EQ(gDestroyed, 1);
}

TEST_F(DestructionTest, DelayedDestroyWaitsGameSeconds) {
  engine::Ref<engine::GameObject> handle = create("victim");
  scene->destroy(handle.get(), 0.5);
  // 0.45 s pass, the frozen second adds nothing, then 0.1 s more makes 0.55, past the 0.5 delay.
  stepFor(0.45);
  EXPECT_TRUE(handle);
  setTimeScale(0);
  stepFor(1.0);
  EXPECT_TRUE(handle) << "a frozen clock holds the delay";
  setTimeScale(1);
  stepFor(0.1);
  EXPECT_FALSE(handle);
}

TEST_F(DestructionTest, ImmediateDestroyTakesTheSubtreeAtOnce) {
  engine::GameObject* parent = create("parent");
  engine::GameObject* child = create("child", &parent->transform());
  child->addComponent<Marker>();
  parent->addComponent<Marker>();
  engine::Ref<engine::GameObject> childHandle = child;
  engine::GameObject* sibling = create("sibling");
  scene->destroyImmediate(parent);
  EXPECT_FALSE(childHandle);
  // One for the parent's marker and one for the child's, with no frame stepped in between.
  EXPECT_EQ(gDestroyed, 2);
  EXPECT_EQ(scene->roots().size(), 1u);
  EXPECT_EQ(scene->roots().front(), sibling);
  step();  // memory reclaimed here; nothing touches it afterwards
  EXPECT_FALSE(childHandle);
}

TEST_F(DestructionTest, DestroyingAComponentKeepsItsObject) {
  engine::GameObject* go = create("holder");
  engine::Ref<Marker> marker = go->addComponent<Marker>();
  scene->destroy(marker.get());
  step();
  EXPECT_FALSE(marker);
  EXPECT_EQ(go->getComponent<Marker>(), nullptr);
  EXPECT_TRUE(engine::Ref<engine::GameObject>(go));
}

TEST_F(DestructionTest, HandlesToReusedSlotsStayAbsent) {
  engine::Ref<engine::GameObject> old = create("old");
  scene->destroyImmediate(old.get());
  // The step lets the old object's storage be reclaimed, so the next object may take its slot. The
  // old handle must not come to refer to it.
  step();
  engine::GameObject* fresh = create("fresh");
  EXPECT_FALSE(old);
  EXPECT_NE(old.get(), fresh);
}

}  // namespace
