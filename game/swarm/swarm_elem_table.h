#pragma once
// The motion state of the swarm manager's registered elements, one row per registration,
// in registration order: a column per float field, every column in one block, so the
// physics step reads and writes runs of elements with vector loads and stores. Each row
// also keeps its element's transform and group slot, which the step reads one by one.
//
// Columns are padded past the capacity by a batch, so a step may read and write back (with
// the old values) a batch that runs past the last row; column starts are staggered by a
// cache line so that same-row values of different columns do not share a 4 KiB offset.

#include <cstddef>
#include <vector>

#include "game/swarm/swarm_elem_state.h"

namespace engine {
class Transform;
}

class SwarmElemTable {
 public:
  enum Column { kSpeedX, kSpeedY, kSpeedZ, kDeltaX, kDeltaY, kDeltaZ, kDelay, kDeathTime, kDestroy, kColumnCount };
  static constexpr int kPadding = 16;  // floats past the capacity in every column

  int size() const { return size_; }
  bool empty() const { return size_ == 0; }

  void push(const SwarmElemState& state, engine::Transform* transform, int group);
  // Removes a row, keeping the order of the others.
  void erase(int row);
  // Copies row from over row to (to < from), for an order-keeping compaction.
  void move(int from, int to);
  // Drops every row from count on.
  void truncate(int count);
  void clear() { truncate(0); }

  SwarmElemState state(int row) const;
  void setState(int row, const SwarmElemState& state);
  float value(Column column, int row) const { return data_[offset(column) + static_cast<std::size_t>(row)]; }
  void setValue(Column column, int row, float value) { data_[offset(column) + static_cast<std::size_t>(row)] = value; }
  float* column(Column column) { return data_.data() + offset(column); }

  engine::Transform* transform(int row) const { return transforms_[static_cast<std::size_t>(row)]; }
  engine::Transform* const* transforms() const { return transforms_.data(); }
  int group(int row) const { return groups_[static_cast<std::size_t>(row)]; }
  const int* groups() const { return groups_.data(); }

 private:
  std::size_t offset(Column column) const { return static_cast<std::size_t>(column) * stride_; }
  void grow();

  std::vector<float> data_;
  std::vector<engine::Transform*> transforms_;
  std::vector<int> groups_;
  int size_ = 0;
  int capacity_ = 0;
  std::size_t stride_ = 0;
};
