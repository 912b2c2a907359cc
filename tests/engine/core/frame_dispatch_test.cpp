// The frame calls only the callbacks a class overrides, and a callback that throws costs
// only its own component.
#include <stdexcept>
#include <string>

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "tests/harness/harness.h"

namespace {

// Each component class carries a bit mask of the frame callbacks it overrides, and the scene's
// walk uses it to decide whom to call. The small classes here differ in what they override and
// count their calls, so the tests can compare the mask with what really ran. The masks are checked
// at compile time first, then on live components added in different ways. The later tests step a
// scene while components throw, get disabled, go inactive or are destroyed, and check that the
// others keep their calls.
class Quiet : public engine::Component {};

class Updating : public engine::Component {
 public:
  int updates = 0;
  void update() override { ++updates; }
};

// Inherits update() from a class below Component: still an override.
class UpdatingChild : public Updating {};

// The override is private, so naming it from outside the class would not compile. The mask must
// still find it, and the call must go through the base class.
class PrivateLate : public engine::Component {
 public:
  int lates = 0;
  int count() const { return lates; }

 private:
  void lateUpdate() override { ++lates; }
};

class Fixed : public engine::Component {
 public:
  void fixedUpdate() override {}
};

// Worked out by the compiler from the type alone, so a wrong mask stops the build. A class without
// overrides has mask 0.
static_assert(engine::frameCallbacksOf<Quiet>() == 0);
static_assert(engine::frameCallbacksOf<Updating>() == 1 << engine::kUpdate);
static_assert(engine::frameCallbacksOf<UpdatingChild>() == 1 << engine::kUpdate);
static_assert(engine::frameCallbacksOf<PrivateLate>() == 1 << engine::kLateUpdate);
static_assert(engine::frameCallbacksOf<Fixed>() == 1 << engine::kFixedUpdate);

// Registered without fields, only so that the registry can create it by name below.
const engine::Reflect<Updating, engine::Component> reflectUpdating{"FrameDispatchTestUpdating", [](auto&) {}};

using DispatchTest = testing_support::SceneTest;

TEST_F(DispatchTest, ComponentsGetOnlyTheCallbacksTheirClassOverrides) {
  engine::GameObject* go = create("a");
  EXPECT_EQ(go->addComponent<Quiet>()->frameCallbacks(), 0);
  auto* child = go->addComponent<UpdatingChild>();
  EXPECT_EQ(child->frameCallbacks(), 1 << engine::kUpdate);
  auto* late = go->addComponent<PrivateLate>();
  step(3);
  EXPECT_EQ(child->updates, 3);
  EXPECT_EQ(late->count(), 3) << "a private override is still called";

  // Made by the registry (content, templates), and handed over as a base pointer.
  std::unique_ptr<engine::Object> made = engine::TypeRegistry::find("FrameDispatchTestUpdating")->create();
  // release() gives up ownership, and the raw pointer is owned by nobody until it is wrapped again
  // for addComponent. The check in between is an EXPECT, which does not return early and so cannot
  // leak it.
  auto* fromRegistry = static_cast<Updating*>(made.release());
  EXPECT_EQ(fromRegistry->frameCallbacks(), 1 << engine::kUpdate);
  go->addComponent(std::unique_ptr<engine::Component>(fromRegistry));
  std::unique_ptr<engine::Component> asBase = std::make_unique<Updating>();
  auto* unknown = static_cast<Updating*>(go->addComponent(std::move(asBase)));
  // With only the base type known, the mask falls back to every callback, so an override is never
  // missed. The price is calls that do nothing.
  EXPECT_EQ(unknown->frameCallbacks(), engine::kAllFrameCallbacks) << "a base pointer says nothing of the class";
  step();
  EXPECT_EQ(fromRegistry->updates, 1);
  EXPECT_EQ(unknown->updates, 1);
}

// Throws from the named callback once it is reached, counting the calls.
class Faulty : public engine::Component {
 public:
  // Must be set before the first step, since start() already runs there.
  std::string failIn;
  int calls = 0;
  void start() override { maybeThrow("start"); }
  void fixedUpdate() override { maybeThrow("fixedUpdate"); }
  void update() override { maybeThrow("update"); }
  void lateUpdate() override { maybeThrow("lateUpdate"); }

 private:
  void maybeThrow(const std::string& callback) {
    if (callback != failIn) return;
    // Counted before the throw, so the call is recorded even though the callback never finishes.
    ++calls;
    throw std::runtime_error("broken definition");
  }
};

// The registered name is what the log line in the next test shows for the component.
const engine::Reflect<Faulty, engine::Component> reflectFaulty{"Faulty", [](auto&) {}};

TEST_F(DispatchTest, AFaultInAFrameCallbackDisablesThatComponentOnceAndTheSceneGoesOn) {
  for (const char* callback : {"start", "fixedUpdate", "update", "lateUpdate"}) {
    SCOPED_TRACE(callback);
    logs.clear();
    engine::GameObject* root = create("Level");
    engine::GameObject* go = create("Spawner", &root->transform());
    auto* faulty = go->addComponent<Faulty>();
    faulty->failIn = callback;
    auto* sibling = go->addComponent<Updating>();
    auto* other = create("Other")->addComponent<Updating>();
    // Frames of 0.02 s hold one physics step each, so fixedUpdate is reached too. Three frames
    // give a disabled component two more chances to be called by mistake.
    step(3, 0.02);
    EXPECT_EQ(faulty->calls, 1);
    EXPECT_FALSE(faulty->enabled());
    EXPECT_EQ(sibling->updates, 3) << "the object's other components play on";
    EXPECT_EQ(other->updates, 3);
    EXPECT_EQ(logs.countContaining("Disabled"), 1);
    EXPECT_EQ(logs.count(engine::LogLevel::Error, std::string("Disabled Faulty on 'Level/Spawner' after an error in ") +
                                                      callback + ": broken definition"),
              1)
        << (logs.records().empty() ? "" : logs.records().back().message);
    // Destroying the root takes Spawner with it. Other is a root of its own and has to go
    // separately, or it would stay in the scene for the next callback.
    scene->destroyImmediate(root);
    scene->destroyImmediate(&other->gameObject());
  }
}

// Disables another component from its update: one later in the walk is skipped at once.
class Switcher : public engine::Component {
 public:
  engine::Component* target = nullptr;
  void update() override {
    if (target) target->setEnabled(false);
  }
};

// Who is called follows enabling, disabling (also by another component during the walk),
// deactivation and destruction of a neighbour, frame by frame.
TEST_F(DispatchTest, TheWalkCallsWhatIsStartedEnabledAndActiveAsOfItsTurn) {
  // The order of creation matters: the switcher is made first, so its turn comes before that of
  // the component it disables.
  engine::GameObject* go = create("a");
  auto* switcher = go->addComponent<Switcher>();
  auto* later = create("b")->addComponent<Updating>();
  auto* doomed = create("c")->addComponent<Updating>();
  auto* last = create("d")->addComponent<Updating>();
  step();
  EXPECT_EQ(later->updates, 1);
  switcher->target = later;
  step();
  EXPECT_EQ(later->updates, 1) << "disabled before its turn";
  switcher->target = nullptr;
  later->setEnabled(true);
  step();
  EXPECT_EQ(later->updates, 2) << "enabled again, and already started";
  later->gameObject().setActive(false);
  scene->destroyImmediate(&doomed->gameObject());
  step();
  later->gameObject().setActive(true);
  step();
  EXPECT_EQ(later->updates, 3);
  // There were five steps in all, and this component was called in each. The one that was disabled
  // for one step and inactive for another has 3.
  EXPECT_EQ(last->updates, 5) << "the walk goes on past the gaps the others left";
}

}  // namespace
