// The swarm's element table: generational handles.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "game/swarm/swarm_elem.h"
#include "game/swarm/swarm_elem_table.h"

namespace {

// A registration that ended leaves its handle behind (in any copy of the link); once
// another element takes the freed slot, that handle must read and write neither its row.
TEST(SwarmElemTableTest, AHandleLeftByAnEndedRegistrationNeverReachesTheElementNowInItsSlot) {
  engine::Scene scene;
  engine::GameObject* first = scene.createObject("First");
  engine::GameObject* second = scene.createObject("Second");
  SwarmElem* a = first->addComponent<SwarmElem>();
  SwarmElem* b = second->addComponent<SwarmElem>();
  SwarmElemTable table;
  SwarmElemLink linkA, linkB;
  linkA.state.currentSpeed = {1, 0, 0};
  table.add(a, linkA, first->transform(), nullptr);
  const SwarmElemLink left = linkA;
  table.removeFirst(a);
  EXPECT_EQ(linkA.table, nullptr);
  EXPECT_EQ(linkA.state.currentSpeed, glm::vec3(1, 0, 0)) << "the state goes back to the element";

  linkB.state.currentSpeed = {2, 0, 0};
  table.add(b, linkB, second->transform(), nullptr);
  ASSERT_EQ(linkB.handle.slot, left.handle.slot) << "the freed slot is reused";
  EXPECT_EQ(table.rowOf(left.handle), -1);
  EXPECT_EQ(table.rowOf(linkB.handle), 0);
  EXPECT_EQ(SwarmElemTable::state(left).currentSpeed, glm::vec3(1, 0, 0));
  SwarmElemLink writer = left;
  SwarmElemTable::setState(writer, SwarmElemState{});
  EXPECT_EQ(SwarmElemTable::state(linkB).currentSpeed, glm::vec3(2, 0, 0)) << "untouched by the old handle";
  EXPECT_EQ(table.entries(), std::vector<SwarmElem*>{b});
}

}  // namespace
