// Scene-wide state belongs to its scene: made on first use, gone with the scene, never
// shared with another scene.
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_world.h"
#include "tests/harness/harness.h"

namespace {

// Records in a journal when subsystems are made and destroyed, to pin down their lifetime against
// that of their scene and its objects. Noted and Watcher write through this pointer without
// testing it, so it must point to a live vector before the first Noted is made and until the last
// one is gone. A second test gives two scenes a collider each and queries both physics worlds at
// the same spot.
std::vector<std::string>* gJournal = nullptr;

// The number makes each Noted<N> a type of its own, so one scene can hold several and the journal
// can tell them apart.
template <int N>
struct Noted {
  Noted() { gJournal->push_back("make " + std::to_string(N)); }
  ~Noted() { gJournal->push_back("destroy " + std::to_string(N)); }
};

// Sees its scene's subsystem alive when destroyed with the scene.
class Watcher : public engine::Component {
 public:
  void onDestroy() override {
    gJournal->push_back(scene()->findSubsystem<Noted<1>>() ? "object gone, subsystem alive" : "subsystem gone first");
  }
};

TEST(SceneSubsystemsTest, MadeOnFirstUseAndDestroyedAfterTheObjectsInReverseOrder) {
  std::vector<std::string> journal;
  gJournal = &journal;
  {
    // Declared before the scene, so it is destroyed after it: "destroy 3" ends the journal.
    Noted<3> handedIn;  // outlives the scene, as provide() asks
    engine::Scene scene;
    EXPECT_EQ(scene.findSubsystem<Noted<1>>(), nullptr);
    Noted<1>& first = scene.subsystem<Noted<1>>();
    EXPECT_EQ(&scene.subsystem<Noted<1>>(), &first) << "one per scene";
    EXPECT_EQ(scene.findSubsystem<Noted<1>>(), &first);
    scene.subsystem<Noted<2>>();
    scene.provide(handedIn);
    EXPECT_EQ(scene.findSubsystem<Noted<3>>(), &handedIn);
    scene.createObject("watched")->addComponent<Watcher>();
    // Drops the "make" lines, leaving only the teardown to compare.
    journal.clear();
  }
  EXPECT_EQ(journal, (std::vector<std::string>{"object gone, subsystem alive", "destroy 2", "destroy 1", "destroy 3"}))
      << "a provided subsystem belongs to its caller";
  gJournal = nullptr;
}

TEST(SceneSubsystemsTest, TwoScenesKeepTheirOwnWorlds) {
  engine::Scene a;
  auto* collider = a.createObject("in a")->addComponent<engine::SphereCollider>();
  engine::Scene b;
  // Far from the origin, so the same query that finds the sphere in a must find nothing in b.
  b.createObject("in b")->addComponent<engine::SphereCollider>()->transform().setPosition({50, 0, 0});
  ASSERT_NE(a.findSubsystem<engine::PhysicsWorld>(), nullptr);
  EXPECT_NE(a.findSubsystem<engine::PhysicsWorld>(), b.findSubsystem<engine::PhysicsWorld>());
  EXPECT_NE(&a.subsystem<engine::RenderWorld>(), &b.subsystem<engine::RenderWorld>());
  engine::Collider* found[4];
  EXPECT_EQ(a.findSubsystem<engine::PhysicsWorld>()->overlapSphere({0, 0, 0}, 1.0f, found, 4, ~0u), 1);
  EXPECT_EQ(found[0], collider);
  EXPECT_EQ(b.findSubsystem<engine::PhysicsWorld>()->overlapSphere({0, 0, 0}, 1.0f, found, 4, ~0u), 0);
}

}  // namespace
