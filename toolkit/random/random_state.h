#pragma once
// A saved generator state (see RandomExtensions::Save).

#include <cstdint>
#include <utility>
#include <vector>

namespace VORN::OndraToolkit {

struct RandomState {
  explicit RandomState(std::vector<std::uint8_t> state) : State(std::move(state)) {}

  std::vector<std::uint8_t> State;
};

}  // namespace VORN::OndraToolkit
