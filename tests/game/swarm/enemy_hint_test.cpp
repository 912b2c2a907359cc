// A first meeting is raised on the enemy's own scene only: a second scene on the same
// thread hears nothing of it.
#include "game/swarm/enemy_hint.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "tests/harness/harness.h"

namespace {

class EnemyHintTest : public testing_support::SceneTest {
 protected:
  static void addEnemy(engine::Scene& in, const std::string& hintId) {
    engine::GameObject* object = in.createObject("Enemy");
    object->setActive(false);
    object->addComponent<EnemyHint>()->hintId = hintId;
    object->setActive(true);
    in.step(1.0 / 60.0);
  }
};

TEST_F(EnemyHintTest, MeetingsStayInTheirScene) {
  auto other = std::make_unique<engine::Scene>();
  std::vector<std::string> here, there;
  EnemyHint::Met(*scene).subscribe([&here](EnemyHint* met) { here.push_back(met->hintId); });
  EnemyHint::Met(*other).subscribe([&there](EnemyHint* met) { there.push_back(met->hintId); });

  addEnemy(*scene, "dasher");
  addEnemy(*other, "splitter");
  addEnemy(*other, "");  // no hint: nothing to announce
  EXPECT_EQ(here, std::vector<std::string>{"dasher"});
  EXPECT_EQ(there, std::vector<std::string>{"splitter"});
}

}  // namespace
