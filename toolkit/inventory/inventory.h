#pragma once
// Counted possessions: item type -> 64-bit count, with rewards (add), costs (check and pay)
// and direct setting. An absent type counts 0. Negative counts are not rejected: a negative
// reward lowers a count and a negative cost raises it when paid. Sums saturate at the
// 64-bit limits instead of overflowing.

#include <cstdint>
#include <limits>
#include <type_traits>

#include "toolkit/inventory/serializable_dictionary.h"
#include "toolkit/inventory/transaction_unit.h"

namespace VORN::OndraToolkit::Inventory {

namespace detail {

inline std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

inline std::int64_t SaturatingSubtract(std::int64_t a, std::int64_t b) {
  std::int64_t difference = 0;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

}  // namespace detail

template <typename T>
class Inventory : public SerializableDictionary<T, std::int64_t> {
  using Base = SerializableDictionary<T, std::int64_t>;

 public:
  std::int64_t GetCount(const T& type) const {
    const std::int64_t* count = Base::Find(type);
    return count ? *count : 0;
  }

  void AddReward(const T& tuType, std::int64_t count) {
    if (std::int64_t* stored = Base::Find(tuType)) {
      *stored = detail::SaturatingAdd(*stored, count);
      return;
    }
    Base::Add(tuType, count);
  }

  void AddReward(const TransactionUnit<T>& tu) { AddReward(tu.type, tu.count); }

  template <typename TU>
  void AddRewards(const TransactionUnitList<TU>& rewards) {
    static_assert(std::is_base_of_v<TransactionUnit<T>, TU>, "rewards hold transaction units of this item type");
    for (const TU& tu : rewards.content) AddReward(tu);
  }

  void SetCount(const T& type, std::int64_t count) { Base::Set(type, count); }

  bool HasCost(const TransactionUnit<T>& tu) const {
    if (tu.count == 0) return true;
    const std::int64_t* stored = Base::Find(tu.type);
    return stored && *stored >= tu.count;
  }

  bool PayCost(const TransactionUnit<T>& tu) {
    if (tu.count == 0) return true;
    if (!HasCost(tu)) return false;
    std::int64_t* stored = Base::Find(tu.type);
    *stored = detail::SaturatingSubtract(*stored, tu.count);
    return true;
  }
};

}  // namespace VORN::OndraToolkit::Inventory
