#pragma once
// The query world's broad phase: a uniform grid of cells holding items (small integers,
// the world's proxy slots) by the centre of their boxes.
//
// Each item sits in the one cell holding its centre, so nothing is listed twice; queries
// widen their reach by the largest half size of the boxes in cells. Cells span about two
// box spacings (a few boxes each) and are never smaller than a typical box. Items whose
// box is larger than a cell, lies outside the layout or has non-finite coordinates are
// kept in a large list every query visits.
//
// A cell is an intrusive doubly linked list, so an item that changes cell moves in O(1);
// each item's box, link and cell sit in one record, which queries walk and syncs update.
// Items are updated one by one (only those whose box changed). The figures the layout is
// judged by are kept cheaply between syncs (the count of finite boxes exactly, the largest
// half size in cells as a bound that only grows), and every few syncs the grid measures
// its boxes exactly (their typical size, the centres' bounds, the largest half size). The
// layout is kept from sync to sync while the boxes fit it, and laid out afresh when they
// left it or it became too coarse or too fine for them. Nothing allocates once the arrays
// have grown to the scene's size.
//
// Queries call visit(item) for every item whose box may touch the query shape (a superset
// of those that do), each at most once; a visitor returns false to stop the query.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/common.hpp>
#include <glm/vec3.hpp>
#include <limits>
#include <utility>
#include <vector>

#include "engine/physics/shape.h"

namespace engine {

class UniformGrid {
 public:
  struct Box {
    glm::vec3 center{0.0f};
    glm::vec3 half{0.0f};
  };

 private:
  static constexpr int kAbsent = -1;
  // By item: what queries walk and syncs move, side by side; the backward links apart.
  struct Item {
    Box box;  // as last updated
    int next = kAbsent;
    int cell = kAbsent;  // kAbsent for items not in the grid
    std::uint32_t tag = 0;
  };

 public:
  // Makes room for items 0..count-1.
  void reserve(int count);
  // Puts an item in (or moves it to) the cell of its box, given by centre and half size.
  void update(int item, glm::vec3 center, glm::vec3 half);
  // The item's box as last updated.
  const Box& box(int item) const { return items_[item].box; }
  // A word the owner keeps with each item, beside what queries read anyway.
  std::uint32_t tag(int item) const { return items_[item].tag; }
  void setTag(int item, std::uint32_t tag) { items_[item].tag = tag; }
  // Updates within one sync (before endSync), the layout held in registers. Most boxes
  // keep their size and their cell, where their count and the reach hold them already.
  // Items that leave their cell are moved at finish(), so that the loop moving centres
  // calls nothing and keeps the layout in registers.
  class Mover {
   public:
    // Room for `capacity` calls of moveCenter.
    Mover(UniformGrid& grid, int capacity)
        : grid_(grid),
          cellSize_(grid.cellSize_),
          items_(grid.items_.data()),
          cellLow_(grid.cellLow_.data()),
          left_(grid.leftCell(capacity)) {}
    // A box that keeps the size of its last update.
    void moveCenter(int item, const glm::vec3& center) {
      Item& it = items_[item];
      it.box.center = center;
      // One branch for the six tests; a NaN centre and an item outside the cells fail
      // them, and finish() places it.
      const glm::vec3& low = cellLow_[item];
      const bool kept = (center.x >= low.x) & (center.y >= low.y) & (center.z >= low.z) &
                        (center.x < low.x + cellSize_) & (center.y < low.y + cellSize_) &
                        (center.z < low.z + cellSize_);
      if (!kept) [[unlikely]]
        left_[leftCount_++] = item;
    }
    // Moves the items that left their cell; the mover is not used after it.
    void finish() { grid_.moveLeft(left_, leftCount_); }

   private:
    UniformGrid& grid_;
    const float cellSize_;
    Item* items_;
    const glm::vec3* cellLow_;
    int* left_;
    int leftCount_ = 0;
  };
  void place(int item, const Aabb& box) { update(item, 0.5f * (box.min + box.max), 0.5f * (box.max - box.min)); }
  void erase(int item);
  // Ends a sync (a round of updates): when the boxes no longer fit the layout, the cells
  // are laid out afresh and every item placed again.
  void endSync();

  // Items that may come within `radius` of `center`.
  template <typename Visit>
  void visitSphere(const glm::vec3& center, float radius, Visit&& visit) const;

  // Items that may come within `radius` of the segment origin + t * direction for t in
  // [0, maxDistance] (infinity allowed); `direction` has unit length.
  template <typename Visit>
  void visitSweep(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, float radius,
                  Visit&& visit) const;

 private:
  static constexpr float kHuge = 1e30f;  // coordinates and sizes beyond this count as not finite
  static constexpr int kMeasureEvery = 16;

  // The cell holding a centre under a layout, or -1 outside it (NaN included). The six
  // tests are joined into one branch.
  static int cellAt(const glm::vec3& center, const glm::vec3& origin, float invCell, const glm::vec3& dimsF, int dimX,
                    int dimY) {
    const float x = (center.x - origin.x) * invCell, y = (center.y - origin.y) * invCell,
                z = (center.z - origin.z) * invCell;
    const bool inside = (x >= 0.0f) & (y >= 0.0f) & (z >= 0.0f) & (x < dimsF.x) & (y < dimsF.y) & (z < dimsF.z);
    if (!inside) return -1;
    return static_cast<int>(x) + dimX * (static_cast<int>(y) + dimY * static_cast<int>(z));
  }
  // Room for a mover's items that left their cell.
  int* leftCell(int capacity) {
    if (static_cast<int>(left_.size()) < capacity) left_.resize(static_cast<std::size_t>(capacity));
    return left_.data();
  }
  void moveLeft(const int* items, int count);
  // The cell of a box under the current layout: largeCell_ when it fits none.
  int cellFor(const glm::vec3& center, float side) const {
    const glm::vec3 f = (center - origin_) * invCell_;
    if (!(side <= cellSize_ && f.x >= 0.0f && f.y >= 0.0f && f.z >= 0.0f && f.x < dimsF_.x && f.y < dimsF_.y &&
          f.z < dimsF_.z))
      return largeCell_;
    return static_cast<int>(f.x) + dims_.x * (static_cast<int>(f.y) + dims_.y * static_cast<int>(f.z));
  }
  // The cell coordinate of a query point along an axis, clamped into the grid (NaN gives 0).
  int cellCoord(float v, int axis) const {
    const float f = std::max(0.0f, (v - origin_[axis]) * invCell_);
    return static_cast<int>(std::min(dimsF_[axis] - 1.0f, f));
  }
  int cellIndex(int x, int y, int z) const { return x + dims_.x * (y + dims_.y * z); }
  void link(int item, int cell);
  glm::vec3 cellLowOf(int cell) const;
  void unlink(int item);
  // Moves an item into another cell (or into the grid).
  void moveTo(int item, int cell);
  // Running figures of a sync, from which the layout is judged.
  struct Figures {
    int finite = 0;  // boxes of finite size
    float sideSum = 0.0f;
    glm::vec3 largest{0.0f};  // half size, of the boxes in cells
    bool outside = false;     // a box that would fit a cell lies outside the layout
    // Every few syncs the centres' bounds are measured too, to notice boxes gathering in
    // a much smaller space than the layout's.
    bool measure = false;
    glm::vec3 lo{std::numeric_limits<float>::infinity()};
    glm::vec3 hi{-std::numeric_limits<float>::infinity()};
  };
  bool layoutFits(const Figures& figures) const;
  void layOut(const Figures& figures);
  // The figures of every item's box, measured exactly, for a new layout.
  Figures measureAll() const;
  void relayOut();
  // Whether the item is in the grid with a box of finite size.
  bool countedFinite(int item) const;
  template <typename Visit>
  bool visitCell(int cell, Visit& visit) const {
    for (int i = head_[cell]; i != kAbsent; i = items_[i].next)
      if (!visit(i)) return false;
    return true;
  }
  // Trims [t0, t1] to where origin + t * direction is inside the box; false when nowhere.
  static bool clip(const glm::vec3& origin, const glm::vec3& direction, const Aabb& box, float& t0, float& t1) {
    for (int i = 0; i < 3; ++i) {
      if (std::abs(direction[i]) < 1e-12f) {
        if (origin[i] < box.min[i] || origin[i] > box.max[i]) return false;
        continue;
      }
      const float inv = 1.0f / direction[i];
      float enter = (box.min[i] - origin[i]) * inv;
      float exit = (box.max[i] - origin[i]) * inv;
      if (enter > exit) std::swap(enter, exit);
      t0 = std::max(t0, enter);
      t1 = std::min(t1, exit);
      if (t0 > t1) return false;
    }
    return true;
  }

  // Cell layout. Before the first one, cellSize_ < 0 sends every item to the large list.
  glm::vec3 origin_{0.0f};
  float cellSize_ = -1.0f;
  float invCell_ = 0.0f;
  glm::ivec3 dims_{0};
  glm::vec3 dimsF_{0.0f};
  int largeCell_ = 0;         // the large list's index among the heads
  int laidOutFor_ = 0;        // box count the layout was made for
  float laidOutSide_ = 0.0f;  // typical box side the layout was made for
  int syncs_ = 0;

  glm::vec3 reach_{0.0f};  // largest half size of the boxes in cells, plus rounding slack

  std::vector<int> head_{kAbsent};  // first item of each cell, then of the large list
  std::vector<Item> items_;         // by item
  std::vector<int> prev_;
  // By item, the low corner of its cell, so that a sync tells a centre still in it by
  // comparisons alone; infinite outside the cells (the large list, or not in the grid).
  std::vector<glm::vec3> cellLow_;
  std::vector<int> left_;     // a mover's items that left their cell
  int finite_ = 0;            // items in the grid whose box has a finite size
  float typicalSide_ = 0.0f;  // their mean side, as last measured
  bool outside_ = false;      // a box that fits a cell fell outside the layout
};

template <typename Visit>
void UniformGrid::visitSphere(const glm::vec3& center, float radius, Visit&& visit) const {
  if (!visitCell(largeCell_, visit) || cellSize_ <= 0.0f) return;
  const glm::vec3 lo = center - radius - reach_;
  const glm::vec3 hi = center + radius + reach_;
  const glm::vec3 end = origin_ + dimsF_ * cellSize_;
  for (int i = 0; i < 3; ++i)
    if (lo[i] >= end[i] || hi[i] < origin_[i]) return;
  // Rows along x: the part of the row a centre can be in is what the sphere leaves of it
  // after the row's distance in y and z.
  const auto gapTo = [this](float v, int cell, int axis) {
    const float cellLo = origin_[axis] + static_cast<float>(cell) * cellSize_ - reach_[axis];
    return std::max({0.0f, cellLo - v, v - (cellLo + cellSize_ + 2.0f * reach_[axis])});
  };
  const int z1 = cellCoord(hi.z, 2), y1 = cellCoord(hi.y, 1);
  for (int z = cellCoord(lo.z, 2); z <= z1; ++z) {
    const float dz = gapTo(center.z, z, 2);
    for (int y = cellCoord(lo.y, 1); y <= y1; ++y) {
      const float dy = gapTo(center.y, y, 1);
      const float rest = radius * radius - dy * dy - dz * dz;
      if (rest < 0.0f) continue;
      const float w = std::sqrt(rest) + reach_.x;
      const int last = cellIndex(cellCoord(center.x + w, 0), y, z);
      for (int cell = cellIndex(cellCoord(center.x - w, 0), y, z); cell <= last; ++cell)
        if (!visitCell(cell, visit)) return;
    }
  }
}

template <typename Visit>
void UniformGrid::visitSweep(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, float radius,
                             Visit&& visit) const {
  if (!visitCell(largeCell_, visit) || cellSize_ <= 0.0f) return;
  const glm::vec3 reach = reach_ + radius;
  float t0 = 0.0f, t1 = maxDistance;
  if (!clip(origin, direction, {origin_ - reach, origin_ + dimsF_ * cellSize_ + reach}, t0, t1)) return;
  // Slices of cells across the axis the sweep advances along most. A centre in slice k
  // can only be reached from the part of the segment within `reach` of the slice, so the
  // slice's cells to visit are those around that part.
  const glm::vec3 ad = glm::abs(direction);
  const int a = ad.x >= ad.y && ad.x >= ad.z ? 0 : (ad.y >= ad.z ? 1 : 2);
  const int b = (a + 1) % 3, c = (a + 2) % 3;
  const float a0 = origin[a] + t0 * direction[a], a1 = origin[a] + t1 * direction[a];
  const int k1 = cellCoord(std::max(a0, a1) + reach[a], a);
  // The major axis has at least a third of the unit direction: its inverse is finite. A
  // rounding of the slab's ends is far inside the reach's slack.
  const float inverse = 1.0f / direction[a];
  const int stride[3] = {1, dims_.x, dims_.x * dims_.y};
  for (int k = cellCoord(std::min(a0, a1) - reach[a], a); k <= k1; ++k) {
    const float slabLo = origin_[a] + static_cast<float>(k) * cellSize_ - reach[a];
    float s0 = (slabLo - origin[a]) * inverse;
    float s1 = (slabLo + cellSize_ + 2.0f * reach[a] - origin[a]) * inverse;
    if (s0 > s1) std::swap(s0, s1);
    s0 = std::max(s0, t0);
    s1 = std::min(s1, t1);
    if (s0 > s1) continue;
    const glm::vec3 p0 = origin + s0 * direction, p1 = origin + s1 * direction;
    const int b0 = cellCoord(std::min(p0[b], p1[b]) - reach[b], b),
              b1 = cellCoord(std::max(p0[b], p1[b]) + reach[b], b);
    const int c0 = cellCoord(std::min(p0[c], p1[c]) - reach[c], c),
              c1 = cellCoord(std::max(p0[c], p1[c]) + reach[c], c);
    for (int cc = c0, row = k * stride[a] + c0 * stride[c]; cc <= c1; ++cc, row += stride[c])
      for (int bb = b0, cell = row + b0 * stride[b]; bb <= b1; ++bb, cell += stride[b])
        if (!visitCell(cell, visit)) return;
  }
}

}  // namespace engine
