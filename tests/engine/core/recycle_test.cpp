// Recycling: a recycled hierarchy ends its life as a destroyed one would (callbacks run,
// every handle to it tests false) and, reused for a template, lives again as a new copy of
// it, with handles of its own.
#include <vector>

#include "engine/core/instantiate.h"
#include "engine/core/reflection.h"
#include "tests/harness/harness.h"

namespace {

// Follows a small lamp hierarchy through scene->recycle() and engine::Cloner::reuse(). The fixture
// builds a lamp with a bulb child, copies both into a template and destroys the originals; the
// tests then instantiate copies, recycle them into the Keeper and offer what it kept to reuse().
// The lamps append one word per lifecycle callback to the fixture's calls vector, so the order of
// callbacks can be compared. A recycle only takes effect when the scene is stepped, so a step()
// has to stand between recycle() and reuse().
class Lamp : public engine::Component {
 public:
  engine::Ref<engine::Transform> bulb;
  float brightness = 1;
  int runtimeLit = 0;  // not registered: set by the callbacks below
  // Null until make() sets it, so whatever runs before that logs nothing. Not registered either,
  // and the first test relies on it outliving the reuse: awake and enable are logged then without
  // it being set again.
  std::vector<std::string>* calls = nullptr;
  void awake() override {
    runtimeLit = 0;
    log("awake");
  }
  void start() override { log("start"); }
  void onEnable() override { log("enable"); }
  void onDisable() override { log("disable"); }
  void onDestroy() override { log("destroy"); }
  void update() override { ++runtimeLit; }

 private:
  void log(const char* what) {
    if (calls) calls->push_back(what);
  }
};
class Dial : public engine::Component {};

// Only these two fields are registered, and the reuse test expects both to come from the template
// again: brightness goes from 9 back to 3, and bulb refers to the copy's own child.
const engine::Reflect<Lamp, engine::Component> reflectLamp{
    "RecycleTestLamp", [](auto& r) { r.field("bulb", &Lamp::bulb).field("brightness", &Lamp::brightness); }};
const engine::Reflect<Dial, engine::Component> reflectDial{"RecycleTestDial", [](auto&) {}};

struct Keeper : engine::Recycler {
  std::vector<engine::GameObject*> kept;
  void recycled(engine::GameObject& object, engine::Object*) override { kept.push_back(&object); }
};

class RecycleTest : public testing_support::SceneTest {
 protected:
  // Built in the scene, then copied into the asset space as content templates are.
  RecycleTest() : library(tmp.path()) {
    engine::GameObject* built = create("Lamp");
    built->setActive(false);
    engine::GameObject* bulb = create("Bulb", &built->transform());
    bulb->transform().setLocalPosition({0, 2, 0});
    auto* builtLamp = built->addComponent<Lamp>();
    builtLamp->bulb = &bulb->transform();
    builtLamp->brightness = 3;
    // copyTree() comes first so that the bulb has a counterpart by the time copyFields() deals
    // with the reference to it. copyOf() then finds the template's Lamp, the one make()
    // instantiates from.
    engine::Cloner cloner(nullptr);
    tmpl = cloner.copyTree(*built);
    cloner.copyFields();
    lamp = static_cast<Lamp*>(cloner.copyOf(builtLamp));
    cloner.place(tmpl, nullptr);
    // The source was switched off while it was being built; the template has to be active for its
    // copies to come up active.
    tmpl->setActive(true);
    library.adoptTemplate("Lamp", tmpl);
    scene->destroyImmediate(built);
  }
  // The lamps log into this fixture: they go before it does.
  ~RecycleTest() override {
    while (!scene->roots().empty()) scene->destroyImmediate(scene->roots().back());
  }
  Lamp* make(engine::Transform* parent) {
    Lamp* made = engine::instantiate(*lamp, parent);
    made->calls = &calls;
    return made;
  }

  // Declared before library, whose initializer reads tmp.path(): members are constructed in
  // declaration order.
  testing_support::TempDir tmp;
  engine::ContentLibrary library;
  engine::GameObject* tmpl;
  Lamp* lamp;
  Keeper keeper;
  engine::CloneContext context;
  std::vector<std::string> calls;
};

TEST_F(RecycleTest, ARecycledCopyEndsItsLifeAndComesBackAsANewCopyWithNewHandles) {
  engine::GameObject* room = create("Room");
  Lamp* first = make(&room->transform());
  step(2);
  first->brightness = 9;
  first->bulb->setLocalPosition({5, 5, 5});
  first->transform().setLocalPosition({1, 0, 0});
  const engine::Ref<Lamp> oldLamp(first);
  const engine::Ref<engine::GameObject> oldObject(&first->gameObject());
  const engine::Ref<engine::Transform> oldBulb(first->bulb);
  const int oldId = first->instanceId();
  calls.clear();

  // Recycling is only requested here; the handles turn false and the Keeper gets the object in the
  // step below. The raw pointer first stays usable afterwards because the object is kept, not
  // freed.
  scene->recycle(&first->gameObject(), keeper);
  EXPECT_TRUE(oldLamp) << "at the end of the frame, as destroy";
  step();
  ASSERT_EQ(keeper.kept, std::vector<engine::GameObject*>{&first->gameObject()});
  EXPECT_EQ(calls, (std::vector<std::string>{"disable", "destroy"}));
  EXPECT_FALSE(oldLamp);
  EXPECT_FALSE(oldObject);
  EXPECT_FALSE(oldBulb);
  EXPECT_FALSE(first->gameObject().activeInHierarchy());
  const int litWhileKept = first->runtimeLit;
  step(3);
  EXPECT_EQ(first->runtimeLit, litWhileKept) << "kept out of the frame";

  engine::GameObject* hall = create("Hall");
  calls.clear();
  ASSERT_TRUE(engine::Cloner::reuse(*tmpl, first->gameObject(), &hall->transform(), context));
  EXPECT_EQ(calls, (std::vector<std::string>{"awake", "enable"}));
  EXPECT_FALSE(oldLamp) << "earlier handles stay absent";
  EXPECT_EQ(engine::Ref<Lamp>(first).get(), first);
  EXPECT_NE(first->instanceId(), oldId);
  EXPECT_EQ(first->transform().parent(), &hall->transform());
  EXPECT_EQ(first->transform().localPosition(), glm::vec3(0.0f));
  EXPECT_EQ(first->brightness, 3);
  ASSERT_TRUE(first->bulb) << "the reference inside is remapped to the kept child";
  EXPECT_EQ(first->bulb->parent(), &first->transform());
  EXPECT_EQ(first->bulb->localPosition(), glm::vec3(0, 2, 0));
  EXPECT_TRUE(first->gameObject().activeInHierarchy());
  // awake() set runtimeLit to 0 during the reuse, so one frame brings it to exactly 1. update()
  // logs nothing, which leaves "start" as the last word.
  step();
  EXPECT_EQ(calls.back(), "start");
  EXPECT_EQ(first->runtimeLit, 1);
}

TEST_F(RecycleTest, ReuseRefusesWhatIsNotARecycledCopyOfTheTemplate) {
  engine::GameObject* room = create("Room");
  Lamp* live = make(&room->transform());
  EXPECT_FALSE(engine::Cloner::reuse(*tmpl, live->gameObject(), &room->transform(), context)) << "not recycled";

  Lamp* changed = make(&room->transform());
  // The extra component makes this copy differ from the template, which is why reuse() turns it
  // down although it was properly recycled.
  changed->gameObject().addComponent<Dial>();
  Lamp* destroyedFirst = make(&room->transform());
  scene->recycle(&changed->gameObject(), keeper);
  scene->recycle(&destroyedFirst->gameObject(), keeper);
  // Destroyed in the same frame it was recycled in: the destroy wins, and the Keeper is handed
  // only the other lamp.
  scene->destroy(&destroyedFirst->gameObject());
  step();
  ASSERT_EQ(keeper.kept, std::vector<engine::GameObject*>{&changed->gameObject()}) << "a destroyed one is not";
  EXPECT_FALSE(engine::Cloner::reuse(*tmpl, changed->gameObject(), &room->transform(), context)) << "another shape";
  EXPECT_FALSE(changed->gameObject().activeInHierarchy());
}

}  // namespace
