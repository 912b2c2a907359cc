/*
 * Links each item into the cell that holds its box's centre, and rebuilds the cells when the boxes
 * no longer suit them. Updates and moves relink single items while keeping a running count of
 * finite boxes, a reach and an outside flag. At the end of a sync these become figures that decide
 * whether the layout stays; if not, the boxes are measured, the cells sized anew and every item
 * linked again. Room must be reserved for an item before it is updated.
 */
#include "engine/physics/uniform_grid.h"

namespace engine {
namespace {

constexpr double kMaxCellsPerBox = 4.0;
constexpr double kMaxCellsExtra = 64.0;
constexpr double kMaxDim = 1 << 20;
// Cells span about this many box spacings: a few boxes each, so that a wide query visits
// fewer cells, while a cast still tests few candidates.
constexpr double kSpacings = 2.0;

// Room around the centres' bounds, so that boxes drifting a little keep the layout.
glm::vec3 marginFor(const glm::vec3& extent, double cell) {
  return 0.125f * extent + glm::vec3(0.5f * static_cast<float>(cell));
}

// Adding one to the floor keeps the far end strictly inside, as the lookups need. With extent 80
// and cell 4 the margin is 12, the span 104 and the axis gets 27 cells; a flat axis gets about
// two. The counts stay in double so that their product cannot overflow an int before it is capped.
glm::dvec3 dimsFor(const glm::vec3& extent, double cell) {
  const glm::vec3 span = extent + 2.0f * marginFor(extent, cell);
  glm::dvec3 dims;
  for (int i = 0; i < 3; ++i) dims[i] = std::min(std::floor(span[i] / cell) + 1.0, kMaxDim);
  return dims;
}

double product(const glm::dvec3& d) { return d.x * d.y * d.z; }

}  // namespace

// Only ever grows. Growing may move the arrays whose pointers a Mover holds, so it must not happen
// while one is in use.
void UniformGrid::reserve(int count) {
  if (count <= static_cast<int>(items_.size())) return;
  items_.resize(static_cast<std::size_t>(count));
  prev_.resize(static_cast<std::size_t>(count));
  cellLow_.resize(static_cast<std::size_t>(count), glm::vec3(std::numeric_limits<float>::infinity()));
}

// Pushes the item at the front of the list. It must not be in another list at this point, because
// its old links are overwritten.
void UniformGrid::link(int item, int cell) {
  const int first = head_[cell];
  items_[item].next = first;
  prev_[item] = kAbsent;
  if (first != kAbsent) prev_[first] = item;
  head_[cell] = item;
  items_[item].cell = cell;
  cellLow_[item] = cellLowOf(cell);
}

glm::vec3 UniformGrid::cellLowOf(int cell) const {
  if (cell == largeCell_) return glm::vec3(std::numeric_limits<float>::infinity());
  // Inverts the index x + dims.x * (y + dims.y * z): with dims 4, 3, 2, cell 17 gives x 1, y 1, z
  // 1.
  const int x = cell % dims_.x, y = cell / dims_.x % dims_.y, z = cell / (dims_.x * dims_.y);
  return origin_ + glm::vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)) * cellSize_;
}

void UniformGrid::unlink(int item) {
  const int before = prev_[item], after = items_[item].next;
  if (before != kAbsent)
    items_[before].next = after;
  else
    head_[items_[item].cell] = after;
  if (after != kAbsent) prev_[after] = before;
  items_[item].cell = kAbsent;
  cellLow_[item] = glm::vec3(std::numeric_limits<float>::infinity());
}

void UniformGrid::moveTo(int item, int cell) {
  if (items_[item].cell != kAbsent) unlink(item);
  link(item, cell);
}

namespace {
float sideOf(const glm::vec3& half) { return 2.0f * std::max(std::max(half.x, half.y), half.z); }
}  // namespace

bool UniformGrid::countedFinite(int item) const {
  return items_[item].cell != kAbsent && sideOf(items_[item].box.half) < kHuge;  // written so that NaN fails
}

void UniformGrid::update(int item, glm::vec3 center, glm::vec3 half) {
  const float side = sideOf(half);
  const bool finite = side < kHuge;
  // Must run before the box is overwritten, since countedFinite judges the old one. The count
  // changes only when the item crosses between counted and not counted.
  if (finite != countedFinite(item)) finite_ += finite ? 1 : -1;
  items_[item].box = {center, half};
  const int cell = cellFor(center, side);
  if (cell != largeCell_)
    // The reach only grows between measurements; a larger reach costs time, never results.
    reach_ = glm::max(reach_, half + glm::vec3(1e-3f * std::max(cellSize_, 0.0f)));
  else if (side <= cellSize_ && std::abs(center.x) < kHuge && std::abs(center.y) < kHuge && std::abs(center.z) < kHuge)
    outside_ = true;
  if (cell != items_[item].cell) moveTo(item, cell);
}

void UniformGrid::moveLeft(const int* items, int count) {
  for (int i = 0; i < count; ++i) {
    const int item = items[i];
    Item& it = items_[item];
    // No size test is needed for an item already in a cell, as its box kept its size; one from the
    // large list goes through update, which tests it.
    const int now = cellAt(it.box.center, origin_, invCell_, dimsF_, dims_.x, dims_.y);
    if (now == it.cell) continue;  // listed twice, or placed since
    // From cell to cell only the links change; the full update for the rest.
    if (it.cell != kAbsent && it.cell != largeCell_ && now >= 0)
      moveTo(item, now);
    else
      update(item, it.box.center, it.box.half);
  }
}

void UniformGrid::erase(int item) {
  // The count comes first: once unlinked, the item no longer counts as present.
  if (countedFinite(item)) --finite_;
  if (items_[item].cell != kAbsent) unlink(item);
}

void UniformGrid::endSync() {
  Figures f;
  f.finite = finite_;
  // Between measurements the last mean stands in for the real sum, so layoutFits gets that same
  // mean back when it divides by the count.
  f.sideSum = typicalSide_ * static_cast<float>(finite_);
  f.outside = outside_;
  f.measure = ++syncs_ % kMeasureEvery == 0;
  outside_ = false;
  glm::vec3 largest(0.0f);
  if (f.measure) {
    // Every few syncs: the typical size, the centres' bounds and the reach, measured exactly.
    f.sideSum = 0.0f;
    const int count = static_cast<int>(items_.size());
    for (int item = 0; item < count; ++item) {
      const int cell = items_[item].cell;
      if (cell == kAbsent) continue;
      const Box& box = items_[item].box;
      const float side = sideOf(box.half);
      if (side < kHuge) f.sideSum += side;
      f.lo = glm::min(f.lo, box.center);
      f.hi = glm::max(f.hi, box.center);
      if (cell != largeCell_) largest = glm::max(largest, box.half);
    }
    typicalSide_ = f.finite ? f.sideSum / static_cast<float>(f.finite) : 0.0f;
  }
  if (!layoutFits(f)) return relayOut();
  if (f.measure) reach_ = largest + glm::vec3(1e-3f * std::max(cellSize_, 0.0f));
}

UniformGrid::Figures UniformGrid::measureAll() const {
  Figures f;
  f.measure = true;
  for (int item = 0; item < static_cast<int>(items_.size()); ++item) {
    if (items_[item].cell == kAbsent) continue;
    const glm::vec3 c = items_[item].box.center;
    const float side = sideOf(items_[item].box.half);
    // Boxes with huge centres are left out, so that one stray box cannot stretch the layout over
    // empty space.
    if (!(side < kHuge && std::abs(c.x) < kHuge && std::abs(c.y) < kHuge && std::abs(c.z) < kHuge)) continue;
    ++f.finite;
    f.sideSum += side;
    f.lo = glm::min(f.lo, c);
    f.hi = glm::max(f.hi, c);
  }
  // Without boxes the bounds are still inverted infinities, which would give layOut an infinite
  // extent.
  if (f.finite == 0) f.lo = f.hi = glm::vec3(0.0f);
  return f;
}

void UniformGrid::relayOut() {
  // Measuring and the loop below tell which items are present by their old cell, which layOut
  // leaves alone. The loop calls link directly, since unlinking through the old links would
  // corrupt the new lists.
  const Figures f = measureAll();
  typicalSide_ = f.finite ? f.sideSum / static_cast<float>(f.finite) : 0.0f;
  layOut(f);
  glm::vec3 largest(0.0f);
  for (int item = 0; item < static_cast<int>(items_.size()); ++item) {
    if (items_[item].cell == kAbsent) continue;
    const Box& box = items_[item].box;
    const int cell = cellFor(box.center, sideOf(box.half));
    if (cell != largeCell_) largest = glm::max(largest, box.half);
    items_[item].cell = kAbsent;  // the new layout emptied every cell
    link(item, cell);
  }
  reach_ = largest + glm::vec3(1e-3f * std::max(cellSize_, 0.0f));
}

bool UniformGrid::layoutFits(const Figures& f) const {
  if (cellSize_ <= 0.0f || f.outside) return false;
  if (f.finite == 0) return true;
  // A layout made for 100 boxes is kept from 50 to 200, so small changes in count do not cause a
  // rebuild.
  if (f.finite > 2 * laidOutFor_ || 2 * f.finite < laidOutFor_) return false;
  const float typical = f.sideSum / static_cast<float>(f.finite);
  if (typical > 2.0f * laidOutSide_ || 2.0f * typical < laidOutSide_) return false;
  // Boxes gathered in a much smaller space want smaller cells.
  return !f.measure || !(f.lo.x <= f.hi.x) ||
         2.0 * product(dimsFor(f.hi - f.lo, cellSize_)) >= product(glm::dvec3(dims_));
}

void UniformGrid::layOut(const Figures& f) {
  const glm::vec3 extent = f.hi - f.lo;
  const double typical = f.finite ? f.sideSum / f.finite : 0.0;
  // A few boxes per cell over the occupied axes, and never smaller than a typical box.
  double volume = 1.0;
  int axes = 0;
  for (int i = 0; i < 3; ++i) {
    const double span = std::max(static_cast<double>(extent[i]), typical);
    if (span <= 0.0) continue;
    volume *= span;
    ++axes;
  }
  // For 100 boxes of side 1 spread over 100 by 100 on a plane, the flat axis counts as 1, the
  // volume is 10000, and the cell is twice the cube root of 100, about 9.3.
  double cell = axes ? std::max(kSpacings * std::pow(volume / std::max(f.finite, 1), 1.0 / axes), typical) : 1.0;
  if (!(cell > 0.0) || !std::isfinite(cell)) cell = 1.0;
  const double maxCells = kMaxCellsPerBox * f.finite + kMaxCellsExtra;
  // Margins grow with the cell, so one correction may not be enough. The extra 1% keeps the cell
  // growing, and since large cells leave at most two per axis, eight in all, the loop gets under
  // the limit.
  for (glm::dvec3 d = dimsFor(extent, cell); product(d) > maxCells; d = dimsFor(extent, cell))
    cell *= std::cbrt(product(d) / maxCells) * 1.01;

  dims_ = glm::ivec3(dimsFor(extent, cell));
  dimsF_ = glm::vec3(dims_);
  cellSize_ = static_cast<float>(cell);
  invCell_ = 1.0f / cellSize_;
  origin_ = f.lo - marginFor(extent, cell);
  laidOutFor_ = f.finite;
  laidOutSide_ = static_cast<float>(typical);
  largeCell_ = dims_.x * dims_.y * dims_.z;
  // One head more than there are cells: the last is the large list's.
  const std::size_t heads = static_cast<std::size_t>(largeCell_) + 1;
  // Reserving up to the cell limit lets later layouts for no more boxes than this reuse the
  // memory.
  if (head_.capacity() < heads) head_.reserve(static_cast<std::size_t>(maxCells) + 1);
  head_.assign(heads, kAbsent);
}

}  // namespace engine
