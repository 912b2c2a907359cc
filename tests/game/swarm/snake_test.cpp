// Snakes: the chain Regenerate builds, relinking when a body part empties, and the head's
// death killing every part.
#include "game/swarm/snake.h"

#include <string>
#include <vector>

#include "game/swarm/follower_exact.h"
#include "game/swarm/snake_part.h"
#include "tests/game/swarm/swarm_fixture.h"

namespace {

// The head is authored separately and the body parts are made by Regenerate() as children of the
// snake. Tests walk the chain through its links, or index the children with part(), and compare
// the two; killing a group and ticking then shows how the links react.
class SnakeTest : public SwarmFixture {
 protected:
  SnakeTest() {
    // Parented to the section and not to the snake, so the snake's child count and part(i) cover
    // body parts only.
    engine::GameObject* headObject = create("Head", &section->transform());
    headObject->transform().setPosition({0, 10, 0});
    head = headObject->addComponent<SnakePart>();
    head->group = headObject->addComponent<SwarmGroup>();
    head->group->initCount = 3;
    head->group->maxRadius = 1;
    snake = create("Snake", &section->transform())->addComponent<Snake>();
    snake->head = head;
    snake->followerConf = {0.5f, 5, 2, 0.04f, 2, 0.1f};
    snake->partRadius = 1.5f;
    snake->partSwarmCount = 4;
  }

  // The parts reached from the head through `next`, head first.
  std::vector<SnakePart*> chain() const {
    std::vector<SnakePart*> out;
    // The cap of 20 ends the walk if a bad relink ever makes the chain loop.
    for (SnakePart* p = head; p && out.size() < 20; p = p->next.get()) out.push_back(p);
    return out;
  }
  SnakePart* part(int i) const { return snake->transform().child(i)->gameObject().getComponent<SnakePart>(); }

  // Builds the body and spawns every group, as a section does.
  void build(int parts) {
    snake->partCount = parts;
    // Has to come before spawning, since it creates the parts and the groups that chain() then
    // reaches.
    snake->Regenerate();
    for (SnakePart* p : chain()) p->group->Spawn(manager, &section->transform());
  }

  int aliveElems(const SnakePart* p) const {
    int n = 0;
    // A negative death time marks an element not yet killed. Checking it matters because killed
    // elements can still be in allElems.
    for (SwarmElem* e : manager->allElems) n += e->group.get() == p->group.get() && e->deathTime() < 0;
    return n;
  }

  SnakePart* head = nullptr;
  Snake* snake = nullptr;
};

TEST_F(SnakeTest, RegenerateLaysTheChainOutAlongZ) {
  snake->followerConf.targetMinDist = 2;
  snake->partCount = 3;
  snake->Regenerate();
  snake->Regenerate();  // rebuilding replaces the old parts
  ASSERT_EQ(snake->transform().childCount(), 3);
  const std::vector<SnakePart*> parts = chain();
  // The head plus three parts.
  ASSERT_EQ(parts.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    SnakePart* p = part(i);
    EXPECT_EQ(p->gameObject().name(), "SnakePart_" + std::to_string(i));
    // Spaced by targetMinDist from the snake's own origin, at z 2, 4 and 6; the head's height of
    // 10 plays no part.
    EXPECT_EQ(p->transform().position(), glm::vec3(0, 0, 2.0f * (i + 1)));
    EXPECT_EQ(parts[i + 1], p);
    EXPECT_EQ(p->previous.get(), parts[i]);
    EXPECT_EQ(p->follower->target.get(), &parts[i]->transform());
    EXPECT_EQ(p->follower->conf.targetMinDist, 2.0f);
    EXPECT_EQ(p->group->initCount, 4);
    EXPECT_EQ(p->group->maxRadius, 1.5f);
    EXPECT_TRUE(p->alive);
  }
  EXPECT_FALSE(parts.back()->next);

  snake->partCount = 0;
  snake->Regenerate();
  EXPECT_EQ(snake->transform().childCount(), 0);
}

TEST_F(SnakeTest, ABodyBuiltOnATemplateIsCopiedWithItsLinks) {
  engine::GameObject* snakeTemplate = library.createTemplate("Snake");
  auto* authored = snakeTemplate->addComponent<Snake>();
  authored->followerConf.targetMinDist = 3;
  authored->partCount = 2;
  authored->partSwarmCount = 5;
  authored->Regenerate();
  // A second build on the template must leave no stale parts behind, or the copy would carry them
  // too.
  authored->Regenerate();
  ASSERT_EQ(snakeTemplate->transform().childCount(), 2);

  auto* copy = engine::instantiate(*authored, &section->transform());
  ASSERT_EQ(copy->transform().childCount(), 2);
  auto* first = copy->transform().child(0)->gameObject().getComponent<SnakePart>();
  auto* second = copy->transform().child(1)->gameObject().getComponent<SnakePart>();
  // These links must point inside the copy; links still aimed at the template's parts would make
  // the copied body follow objects outside the scene.
  EXPECT_EQ(first->next.get(), second);
  EXPECT_EQ(second->previous.get(), first);
  EXPECT_EQ(second->follower->target.get(), &first->transform());
  EXPECT_EQ(second->follower->conf.targetMinDist, 3.0f);
  EXPECT_EQ(second->group.get(), second->gameObject().getComponent<SwarmGroup>());
  EXPECT_EQ(second->group->initCount, 5);
  // The second part lies at 2 * 3 units, measured locally because the copy has its own parent.
  EXPECT_EQ(second->transform().localPosition(), glm::vec3(0, 0, 6));
}

TEST_F(SnakeTest, AnEmptiedBodyPartLeavesTheChainAndTheTailNeverDoes) {
  build(4);
  tick();
  part(1)->group->KillAll();
  // Relinking happens during the frame after the kill, so the links are read only after a tick.
  tick();
  EXPECT_FALSE(part(1)->alive);
  EXPECT_EQ(part(0)->next.get(), part(2));
  EXPECT_EQ(part(2)->previous.get(), part(0));
  EXPECT_EQ(part(2)->follower->target.get(), &part(0)->transform()) << "part 2 now follows part 0";
  EXPECT_EQ(chain(), (std::vector<SnakePart*>{head, part(0), part(2), part(3)}));
  // Taking part 1 out of the chain must not cost its neighbours any elements.
  EXPECT_EQ(aliveElems(part(0)), 4);

  part(3)->group->KillAll();
  // Several frames, to show that the empty tail stays linked and is not merely removed late.
  tick(3);
  EXPECT_TRUE(part(3)->alive) << "the tail has no part behind it";
  EXPECT_EQ(chain().size(), 4u);
  EXPECT_EQ(aliveElems(part(2)), 4);
}

TEST_F(SnakeTest, KillingTheHeadKillsEveryPartWithinTheFrame) {
  build(3);
  tick();
  int scored = 0;
  manager->onHitElem.subscribe([&](SwarmElem*) { ++scored; });
  head->group->KillAll();
  // KillAll reports its kills during the call itself: only the head's three elements so far, the
  // body following in the next tick.
  EXPECT_EQ(scored, 3);
  tick();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(aliveElems(part(i)), 0) << i;
  // 3 from the head and 4 from each of the three parts make 15.
  EXPECT_EQ(scored, 3 + 3 * 4) << "every part's elements die through the normal kill path";
  tick(3);
  EXPECT_EQ(scored, 15) << "later frames find only dead elements";
}

}  // namespace
