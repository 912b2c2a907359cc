// The living boss belongs to its scene: two scenes on one thread each see their own, and a
// boss destroyed in one leaves the other's in place.
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/boss/boss.h"
#include "tests/harness/harness.h"

namespace {

class CurrentBossTest : public testing_support::SceneTest {
 protected:
  static Boss* addBoss(engine::Scene& in) {
    engine::GameObject* object = in.createObject("Boss");
    auto* boss = object->addComponent<Boss>();
    in.step(1.0 / 60.0);
    return boss;
  }
};

TEST_F(CurrentBossTest, EachSceneKeepsItsOwnBoss) {
  EXPECT_EQ(Boss::Current(scene.get()), nullptr) << "no boss before one starts";
  EXPECT_EQ(Boss::Current(nullptr), nullptr);
  Boss* first = addBoss(*scene);
  auto other = std::make_unique<engine::Scene>();
  EXPECT_EQ(Boss::Current(other.get()), nullptr) << "a new scene does not see another's boss";
  Boss* second = addBoss(*other);
  EXPECT_EQ(Boss::Current(scene.get()), first);
  EXPECT_EQ(Boss::Current(other.get()), second);

  other->destroyImmediate(&second->gameObject());
  EXPECT_EQ(Boss::Current(other.get()), nullptr);
  EXPECT_EQ(Boss::Current(scene.get()), first);
  other.reset();
  scene->makeCurrent();
  step();
  EXPECT_EQ(Boss::Current(scene.get()), first);
}

}  // namespace
