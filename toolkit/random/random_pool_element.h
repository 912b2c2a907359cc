#pragma once
// One weighted entry of a random pool: `element` is what a draw returns, `weight` its
// relative chance (entries weighing less than 1 never win).

namespace VORN::OndraToolkit {

template <typename T>
class RandomPoolElement {
 public:
  using ElementType = T;

  RandomPoolElement() = default;
  RandomPoolElement(T element, int weight) : element(element), weight(weight) {}
  virtual ~RandomPoolElement() = default;

  T element{};
  int weight = 1;
};

}  // namespace VORN::OndraToolkit
