#include "game/swarm/swarm_elem_table.h"

#include <algorithm>

namespace {
constexpr int kFirstCapacity = 64;
}

void SwarmElemTable::push(const SwarmElemState& state, engine::Transform* transform, int group) {
  if (size_ == capacity_) grow();
  transforms_.push_back(transform);
  groups_.push_back(group);
  setState(size_++, state);
}

void SwarmElemTable::erase(int row) {
  for (int c = 0; c < kColumnCount; ++c) {
    float* values = column(static_cast<Column>(c));
    std::copy(values + row + 1, values + size_, values + row);
  }
  transforms_.erase(transforms_.begin() + row);
  groups_.erase(groups_.begin() + row);
  --size_;
}

void SwarmElemTable::move(int from, int to) {
  for (int c = 0; c < kColumnCount; ++c) {
    float* values = column(static_cast<Column>(c));
    values[to] = values[from];
  }
  transforms_[static_cast<std::size_t>(to)] = transforms_[static_cast<std::size_t>(from)];
  groups_[static_cast<std::size_t>(to)] = groups_[static_cast<std::size_t>(from)];
}

void SwarmElemTable::truncate(int count) {
  if (count >= size_) return;
  size_ = count;
  transforms_.resize(static_cast<std::size_t>(count));
  groups_.resize(static_cast<std::size_t>(count));
}

SwarmElemState SwarmElemTable::state(int row) const {
  SwarmElemState state;
  state.currentSpeed = {value(kSpeedX, row), value(kSpeedY, row), value(kSpeedZ, row)};
  state.deltaToGroup = {value(kDeltaX, row), value(kDeltaY, row), value(kDeltaZ, row)};
  state.changeDeltaDelay = value(kDelay, row);
  state.deathTime = value(kDeathTime, row);
  state.destroy = value(kDestroy, row) != 0;
  return state;
}

void SwarmElemTable::setState(int row, const SwarmElemState& state) {
  setValue(kSpeedX, row, state.currentSpeed.x);
  setValue(kSpeedY, row, state.currentSpeed.y);
  setValue(kSpeedZ, row, state.currentSpeed.z);
  setValue(kDeltaX, row, state.deltaToGroup.x);
  setValue(kDeltaY, row, state.deltaToGroup.y);
  setValue(kDeltaZ, row, state.deltaToGroup.z);
  setValue(kDelay, row, state.changeDeltaDelay);
  setValue(kDeathTime, row, state.deathTime);
  setValue(kDestroy, row, state.destroy ? 1.0f : 0.0f);
}

void SwarmElemTable::grow() {
  const int capacity = std::max(kFirstCapacity, capacity_ * 2);
  // With a power-of-two capacity the stride is 64 bytes past a multiple of 4 KiB.
  const std::size_t stride = static_cast<std::size_t>(capacity + kPadding);
  std::vector<float> data(stride * kColumnCount, 0.0f);
  for (int c = 0; c < kColumnCount; ++c) {
    const float* from = column(static_cast<Column>(c));
    std::copy(from, from + size_, data.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(c)));
  }
  data_.swap(data);
  stride_ = stride;
  capacity_ = capacity;
  transforms_.reserve(static_cast<std::size_t>(capacity));
  groups_.reserve(static_cast<std::size_t>(capacity));
}
