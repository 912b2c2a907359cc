#pragma once
// A table of rows kept as parallel columns, one contiguous array per field, with a fixed
// number of slots: the first size() rows are live. Adding fills the next free slot;
// removing moves the last live row into the removed one's place, so the live rows stay
// contiguous (their order is not kept). The columns are sized by resize() alone: adding
// and removing allocate nothing.
//
//   enum { kPosition, kAge };
//   SlotColumns<glm::vec3, float> rows;
//   rows.resize(64);
//   rows.push(glm::vec3(0.0f), 0.0f);
//   for (float& age : rows.column<kAge>()) age += dt;

#include <cstddef>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <typename... Columns>
class SlotColumns {
  static_assert((!std::is_same_v<Columns, bool> && ...), "a bool column has no contiguous array: use std::uint8_t");

 public:
  template <std::size_t I>
  using Column = std::tuple_element_t<I, std::tuple<Columns...>>;

  int size() const { return size_; }
  int capacity() const { return capacity_; }
  bool full() const { return size_ == capacity_; }

  // Gives the table `slots` slots (at least 0); live rows past the last one are dropped.
  void resize(int slots) {
    capacity_ = slots > 0 ? slots : 0;
    std::apply([this](auto&... column) { (column.resize(static_cast<std::size_t>(capacity_)), ...); }, columns_);
    if (size_ > capacity_) size_ = capacity_;
  }

  // Fills the next free slot with one value per column and returns its row; a full table
  // takes nothing and returns -1.
  int push(const Columns&... values) {
    if (full()) return -1;
    const auto at = static_cast<std::size_t>(size_);
    std::apply([&](auto&... column) { ((column[at] = values), ...); }, columns_);
    return size_++;
  }

  // Removes the row by moving the last live row into its place.
  void swapRemove(int row) {
    const auto at = static_cast<std::size_t>(row);
    const auto last = static_cast<std::size_t>(--size_);
    if (at == last) return;
    std::apply([&](auto&... column) { ((column[at] = std::move(column[last])), ...); }, columns_);
  }

  void clear() { size_ = 0; }

  // The live rows of column I.
  template <std::size_t I>
  std::span<Column<I>> column() {
    return {std::get<I>(columns_).data(), static_cast<std::size_t>(size_)};
  }
  template <std::size_t I>
  std::span<const Column<I>> column() const {
    return {std::get<I>(columns_).data(), static_cast<std::size_t>(size_)};
  }

 private:
  std::tuple<std::vector<Columns>...> columns_;
  int size_ = 0;
  int capacity_ = 0;
};

}  // namespace engine
