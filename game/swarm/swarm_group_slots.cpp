/*
 * Shares one slot among the elements of a group by counting its users, and mirrors the group's
 * position and radius into columns. acquire fills a new slot's columns at once, refresh renews
 * them later, and the last release frees the slot number for another group.
 */
#include "game/swarm/swarm_group_slots.h"

#include "engine/core/transform.h"
#include "game/swarm/swarm_group.h"

SwarmGroupSlots::SwarmGroupSlots() { clear(); }

int SwarmGroupSlots::acquire(SwarmGroup* group) {
  if (!group) return kNone;
  int found = -1;
  // last_ may name a slot released since, so its user count is checked too; a miss falls back to a
  // linear search.
  if (last_ != kNone && users_[static_cast<std::size_t>(last_)] > 0 &&
      groups_[static_cast<std::size_t>(last_)] == group)
    found = last_;
  for (std::size_t i = 1; found < 0 && i < groups_.size(); ++i)
    if (users_[i] > 0 && groups_[i] == group) found = static_cast<int>(i);
  if (found < 0) {
    if (free_.empty()) {
      found = static_cast<int>(groups_.size());
      groups_.emplace_back();
      for (std::vector<float>* column : {&x_, &y_, &z_, &radius_, &loose_}) column->push_back(0);
      users_.push_back(0);
    } else {
      found = free_.back();
      free_.pop_back();
    }
    set(found, group);
  }
  ++users_[static_cast<std::size_t>(found)];
  last_ = found;
  return found;
}

void SwarmGroupSlots::release(int slot) {
  if (slot == kNone) return;
  const auto at = static_cast<std::size_t>(slot);
  if (--users_[at] > 0) return;
  groups_[at].reset();
  free_.push_back(slot);
}

void SwarmGroupSlots::clear() {
  groups_.assign(1, {});
  for (std::vector<float>* column : {&x_, &y_, &z_, &radius_}) column->assign(1, 0.0f);
  // Slot 0 has anchor 0 and loose 1: an element at x = 7 gets the anchor 0 + 7 * 1 = 7, its own
  // place, hence no pull. Group slots have loose 0.
  loose_.assign(1, 1.0f);
  users_.assign(1, 0);
  free_.clear();
  last_ = kNone;
}

void SwarmGroupSlots::refresh() {
  for (std::size_t i = 1; i < groups_.size(); ++i)
    if (users_[i] > 0)
      if (SwarmGroup* group = groups_[i].get()) set(static_cast<int>(i), group);
}

void SwarmGroupSlots::set(int slot, SwarmGroup* group) {
  const auto at = static_cast<std::size_t>(slot);
  groups_[at] = group;
  const glm::vec3 position = group->transform().position();
  x_[at] = position.x;
  y_[at] = position.y;
  z_[at] = position.z;
  radius_[at] = group->maxRadius;
  loose_[at] = 0;
}
