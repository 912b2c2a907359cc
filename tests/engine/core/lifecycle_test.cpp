// Which callback sees what in one frame, and when components start and stop receiving them.
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "tests/harness/harness.h"

namespace {

// Checks callback order by having components write a line per callback into a journal, which each
// test compares with the exact list it expects. The journal belongs to the fixture and is reached
// through this global, since components have no link to the test. Tests usually clear it after the
// setup, so that a comparison covers just the following step or call.
std::vector<std::string>* gJournal = nullptr;

// Writes "tag:callback" for each lifecycle call. It uses the journal pointer without a check, so
// it can live only while a LifecycleTest has set it.
class Recorder : public engine::Component {
 public:
  std::string tag = "r";
  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void start() override { note("start"); }
  void fixedUpdate() override { note("fixed"); }
  void update() override {
    note("update");
    if (onUpdate) onUpdate(*this);
  }
  void lateUpdate() override { note("late"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  // Lets a test act in the middle of a frame; it runs after the update line is written, so
  // whatever it causes comes later in the journal.
  std::function<void(Recorder&)> onUpdate;

 private:
  void note(const char* what) { gJournal->push_back(tag + ":" + what); }
};

class LifecycleTest : public testing_support::SceneTest {
 protected:
  LifecycleTest() { gJournal = &journal; }
  ~LifecycleTest() override {
    // Destroying the scene can still run onDisable and onDestroy, which write to the journal. The
    // scene must go first, while the journal member and the pointer to it are valid; left to the
    // base class, it would go after the journal.
    scene.reset();
    gJournal = nullptr;
  }
  Recorder* add(const std::string& tag, engine::GameObject* go = nullptr) {
    auto made = std::make_unique<Recorder>();
    // The tag is set before the component is added, because awake and enable are noted inside
    // addComponent().
    made->tag = tag;
    return static_cast<Recorder*>((go ? go : create(tag))->addComponent(std::move(made)));
  }
  std::vector<std::string> journal;
};

using Lines = std::vector<std::string>;

TEST_F(LifecycleTest, OneFrameRunsCallbacksInFrameOrder) {
  scene->clock().fixedDeltaTime = 0.01;
  add("a");
  EXPECT_EQ(journal, (Lines{"a:awake", "a:enable"}));
  journal.clear();
  // 0.02 / 0.01 = 2 fixed updates, both between start and update.
  step(1, 0.02);  // two physics steps fit in this frame
  EXPECT_EQ(journal, (Lines{"a:start", "a:fixed", "a:fixed", "a:update", "a:late"}));
}

TEST_F(LifecycleTest, ObjectCreatedMidFrameStartsBeforeItsFirstUpdate) {
  Recorder* spawner = add("a");
  step();
  spawner->onUpdate = [this](Recorder& self) {
    self.onUpdate = nullptr;
    add("b");
  };
  journal.clear();
  step();
  // b wakes and is enabled inside a's update, but gets no start, update or late update in the
  // frame that made it.
  EXPECT_EQ(journal, (Lines{"a:fixed", "a:update", "b:awake", "b:enable", "a:late"}));
  journal.clear();
  step();
  // Start calls come before the first fixed update of the frame, so b:start precedes even a:fixed.
  // After that each phase runs for both components before the next phase begins.
  EXPECT_EQ(journal, (Lines{"b:start", "a:fixed", "b:fixed", "a:update", "b:update", "a:late", "b:late"}));
}

TEST_F(LifecycleTest, ActiveAndEnabledFlagsGateCallbacks) {
  struct Case {
    bool objectActive;
    bool componentEnabled;
    Lines afterAdd;
    Lines afterStep;
  };
  // awake needs just an active object, while enable and the frame callbacks need the component
  // enabled as well. That is why the second row has an awake line and nothing else.
  const Case cases[] = {
      {true, true, {"c:awake", "c:enable"}, {"c:start", "c:fixed", "c:update", "c:late"}},
      {true, false, {"c:awake"}, {}},
      {false, true, {}, {}},
      {false, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.objectActive) + std::to_string(c.componentEnabled));
    journal.clear();
    engine::GameObject* go = create("c");
    go->setActive(c.objectActive);
    auto made = std::make_unique<Recorder>();
    made->tag = "c";
    // Both flags are set before the component joins the object, so the journal shows what adding
    // does and not a later change of flag.
    made->setEnabled(c.componentEnabled);
    go->addComponent(std::move(made));
    EXPECT_EQ(journal, c.afterAdd);
    journal.clear();
    step(1, 0.02);
    EXPECT_EQ(journal, c.afterStep);
    // Removes the object so that it adds no lines to the next case; what the removal itself writes
    // is cleared at the top of the loop.
    scene->destroyImmediate(go);
  }
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesDescendantsAndHidesThemFromSearches) {
  engine::GameObject* parent = create("parent");
  engine::GameObject* child = create("child", &parent->transform());
  add("c", child);
  step();
  journal.clear();
  parent->setActive(false);
  // The disable call happens inside setActive(), without waiting for a frame.
  EXPECT_EQ(journal, (Lines{"c:disable"}));
  EXPECT_FALSE(child->activeInHierarchy());
  // The child keeps its own flag; only its state in the hierarchy follows the parent. This is how
  // it comes back when the parent does.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(parent->getComponentInChildren<Recorder>(), nullptr);
  // Passing true includes inactive objects; the searches without it skip them.
  EXPECT_NE(parent->getComponentInChildren<Recorder>(true), nullptr);
  EXPECT_EQ(scene->findObjectOfType<Recorder>(), nullptr);
  journal.clear();
  step();
  EXPECT_TRUE(journal.empty());
  parent->setActive(true);
  EXPECT_EQ(journal, (Lines{"c:enable"}));  // awake and start happen once only
}

TEST_F(LifecycleTest, SearchesRunDepthFirstParentBeforeChildren) {
  engine::GameObject* root = create("root");
  engine::GameObject* a = create("a", &root->transform());
  engine::GameObject* a1 = create("a1", &a->transform());
  engine::GameObject* b = create("b", &root->transform());
  // Recorders are added in an order unlike the tree's, so the result below can only come from the
  // hierarchy.
  for (auto* go : {b, a1, a, root}) add(go->name(), go);
  std::vector<Recorder*> found;
  root->getComponentsInChildren(found);
  std::vector<std::string> order;
  for (auto* r : found) order.push_back(r->tag);
  EXPECT_EQ(order, (Lines{"root", "a", "a1", "b"}));
  // The upward search begins with the object itself, so a1 finds its own recorder before a's.
  EXPECT_EQ(a1->getComponentInParent<Recorder>()->tag, "a1");
  EXPECT_EQ(a1->transform().parent()->gameObject().getComponentInParent<Recorder>()->tag, "a");
}

}  // namespace
