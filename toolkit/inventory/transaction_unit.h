#pragma once
// One (item type, count) pair, and a batch of them.

#include <cstdint>
#include <utility>
#include <vector>

namespace VORN::OndraToolkit::Inventory {

template <typename T>
class TransactionUnit {
 public:
  TransactionUnit() = default;
  TransactionUnit(T type, std::int64_t count) : type(std::move(type)), count(count) {}

  T type{};
  std::int64_t count = 0;
};

template <typename T>
class TransactionUnitList {
 public:
  std::vector<T> content;
};

}  // namespace VORN::OndraToolkit::Inventory
