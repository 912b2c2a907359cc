#pragma once
// The groups of the swarm's registered elements, one slot per group in use, each column
// contiguous so that the physics step reads an element's anchor by its slot number. Slot 0
// stands for "no group": an element there has no anchor to be pulled to and only keeps
// damping. A slot counts the elements using it and is reused once none does.

#include <cstdint>
#include <vector>

#include "engine/core/object.h"

class SwarmGroup;

class SwarmGroupSlots {
 public:
  static constexpr int kNone = 0;

  SwarmGroupSlots();

  // The group's slot, with one more element using it (kNone for no group).
  int acquire(SwarmGroup* group);
  void release(int slot);
  void clear();
  // Reads every used group's world position and radius; a group object that is gone leaves
  // its elements hovering where it was.
  void refresh();

  float maxRadius(int slot) const { return radius_[static_cast<std::size_t>(slot)]; }
  const float* x() const { return x_.data(); }
  const float* y() const { return y_.data(); }
  const float* z() const { return z_.data(); }
  // 1 for kNone, else 0: the kernel adds the element's own position times this to its anchor.
  const float* loose() const { return loose_.data(); }

 private:
  void set(int slot, SwarmGroup* group);

  std::vector<engine::Ref<SwarmGroup>> groups_;
  std::vector<float> x_, y_, z_, radius_, loose_;
  std::vector<int> users_;
  std::vector<int> free_;
  int last_ = kNone;  // elements of a group register one after another
};
