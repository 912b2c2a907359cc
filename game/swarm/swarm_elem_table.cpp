/*
 * Keeps one row of motion state per registered element in flat columns and lets rows move without
 * the elements noticing. An element reaches its row through a handle, looked up in a slot array
 * that is corrected when a row moves and whose generation rises when a registration ends. Adding
 * loads state and pose into a row; removing, sweeping and clearing write the state back to the
 * element's link. Live rows stay packed from 0 to size_ - 1, while a separate list of entries
 * holds one item per registration.
 */
#include "game/swarm/swarm_elem_table.h"

#include <algorithm>

#include "engine/compat/bit.h"
#include "engine/core/transform.h"

namespace {
constexpr int kFirstCapacity = 64;
// The sweep skips unmarked rows this many at a time.
constexpr int kSweepBlock = 8;

// Destroy flags are 0 or 1: a block holds a marked row exactly when some flag has a bit set.
bool anyMarked(const float* destroy) {
  std::uint32_t bits = 0;
  for (int i = 0; i < kSweepBlock; ++i) bits |= std::bit_cast<std::uint32_t>(destroy[i]);
  return bits != 0;
}

bool sameHandle(SwarmElemHandle a, SwarmElemHandle b) { return a.slot == b.slot && a.generation == b.generation; }
}  // namespace

// Clearing sets each link's table back to null, so an element that outlives the table is not left
// pointing at it.
SwarmElemTable::~SwarmElemTable() { clear(); }

void SwarmElemTable::add(SwarmElem* elem, SwarmElemLink& link, engine::Transform& transform, SwarmGroup* group) {
  if (link.table && link.table != this) link.table->removeAll(link);
  int row = link.table ? rowOf(link.handle) : -1;
  if (row >= 0) {
    ++registrations_[static_cast<std::size_t>(row)];
  } else {
    if (size_ == capacity_) grow();
    // The first row into an empty table fixes the store; a later row whose transform is in another
    // store gets pose slot -1 below.
    if (size_ == 0) store_ = &transform.store();
    row = size_++;
    int slot;
    if (freeSlots_.empty()) {
      slot = static_cast<int>(slots_.size());
      slots_.emplace_back();
    } else {
      slot = freeSlots_.back();
      freeSlots_.pop_back();
    }
    slots_[static_cast<std::size_t>(slot)].row = row;
    const auto at = static_cast<std::size_t>(row);
    elems_[at] = elem;
    links_[at] = &link;
    transforms_[at] = &transform;
    poseSlots_[at] = &transform.store() == store_ ? transform.storeSlot() : -1;
    groups_[at] = groupSlots_.acquire(group);
    registrations_[at] = 1;
    slotOfRow_[at] = slot;
    setRowState(row, link.state);
    readPose(row);
    link.table = this;
    link.handle = {slot, slots_[static_cast<std::size_t>(slot)].generation};
  }
  entries_.push_back(elem);
  entryHandles_.push_back(link.handle);
}

void SwarmElemTable::removeFirst(const SwarmElem* elem) {
  const auto found = std::find(entries_.begin(), entries_.end(), elem);
  if (found == entries_.end()) return;
  const auto index = found - entries_.begin();
  // Looked up before the erase below, which drops the handle it needs.
  const int row = rowOf(entryHandles_[static_cast<std::size_t>(index)]);
  entries_.erase(found);
  entryHandles_.erase(entryHandles_.begin() + index);
  // An element registered twice goes from 2 to 1 here and keeps its row; the next call frees it.
  if (--registrations_[static_cast<std::size_t>(row)] == 0) eraseRow(row);
}

void SwarmElemTable::removeAll(SwarmElemLink& link) {
  if (link.table != this) return;
  const int row = rowOf(link.handle);
  if (row < 0) return;
  // Entries go first: eraseRow resets link.handle, after which no entry would match it.
  eraseEntries(link.handle);
  eraseRow(row);
}

void SwarmElemTable::clear() {
  // Slots are freed but not dropped, so their generations go on rising and handles from before the
  // clear stay dead.
  for (int row = 0; row < size_; ++row) unlinkRow(row);
  std::fill(elems_.begin(), elems_.end(), nullptr);
  std::fill(links_.begin(), links_.end(), nullptr);
  std::fill(transforms_.begin(), transforms_.end(), nullptr);
  std::fill(groups_.begin(), groups_.end(), SwarmGroupSlots::kNone);
  size_ = 0;
  entries_.clear();
  entryHandles_.clear();
  groupSlots_.clear();
}

const std::vector<SwarmElem*>& SwarmElemTable::sweep() {
  swept_.clear();
  // Most frames remove nothing: find the first fallen row before moving any.
  const float* destroy = column(kDestroy);
  int first = 0;
  while (first + kSweepBlock <= size_ && !anyMarked(destroy + first)) first += kSweepBlock;
  while (first < size_ && destroy[first] == 0) ++first;
  if (first == size_) return swept_;
  // Compacts in place: kept never passes row, so no unread row is overwritten. With ten rows and 3
  // and 5 marked, row 4 moves to 3, rows 6 to 9 move to 4 to 7, and rows 8 and 9 are blanked.
  int kept = first;
  for (int row = first; row < size_; ++row) {
    if (destroy[row] == 0) {
      moveRow(row, kept++);
      continue;
    }
    swept_.push_back(elems_[static_cast<std::size_t>(row)]);
    unlinkRow(row);
  }
  for (int row = kept; row < size_; ++row) blankRow(row);
  // Lowered only after the moves, since moveRow corrects a slot only for source rows below size_.
  size_ = kept;
  std::size_t keptEntries = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    // Unlinking raised the slot's generation, so every entry of a swept element fails this lookup,
    // however often it was registered.
    if (rowOf(entryHandles_[i]) < 0) continue;
    entries_[keptEntries] = entries_[i];
    entryHandles_[keptEntries++] = entryHandles_[i];
  }
  entries_.resize(keptEntries);
  entryHandles_.resize(keptEntries);
  return swept_;
}

SwarmElemState SwarmElemTable::state(const SwarmElemLink& link) {
  const int row = link.table ? link.table->rowOf(link.handle) : -1;
  return row < 0 ? link.state : link.table->rowState(row);
}

void SwarmElemTable::setState(SwarmElemLink& link, const SwarmElemState& state) {
  const int row = link.table ? link.table->rowOf(link.handle) : -1;
  if (row < 0)
    link.state = state;
  else
    link.table->setRowState(row, state);
}

int SwarmElemTable::rowOf(SwarmElemHandle handle) const {
  if (handle.slot < 0 || handle.slot >= static_cast<int>(slots_.size())) return -1;
  const Slot& slot = slots_[static_cast<std::size_t>(handle.slot)];
  // A freed slot is reused under a higher generation: a handle made at generation 1 misses once
  // the slot is at 2.
  return slot.generation == handle.generation ? slot.row : -1;
}

void SwarmElemTable::readPose(int row) {
  const auto at = static_cast<std::size_t>(row);
  int& slot = poseSlots_[at];
  // Once it is -1, the slot is not looked for again while the row lasts.
  if (slot < 0) return;
  const engine::Transform& transform = *transforms_[at];
  // The slot may no longer belong to this transform, so its owner is checked before anything is
  // read through it.
  if (store_->ownerOf(slot) != &transform) {
    slot = &transform.store() == store_ ? transform.storeSlot() : -1;
    if (slot < 0) return;
  }
  store_->clearChange(slot, engine::TransformStore::kMotionChannel);
  parentSlots_[at] = store_->parentOf(slot);
  const glm::vec3& position = store_->local(slot).position;
  setValue(kPosX, row, position.x);
  setValue(kPosY, row, position.y);
  setValue(kPosZ, row, position.z);
}

SwarmElemState SwarmElemTable::rowState(int row) const {
  SwarmElemState state;
  state.currentSpeed = {value(kSpeedX, row), value(kSpeedY, row), value(kSpeedZ, row)};
  state.deltaToGroup = {value(kDeltaX, row), value(kDeltaY, row), value(kDeltaZ, row)};
  state.changeDeltaDelay = value(kDelay, row);
  state.deathTime = value(kDeathTime, row);
  state.destroy = value(kDestroy, row) != 0;
  return state;
}

void SwarmElemTable::setRowState(int row, const SwarmElemState& state) {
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

void SwarmElemTable::moveRow(int from, int to) {
  if (from == to) return;
  for (int c = 0; c < kColumnCount; ++c) {
    float* values = column(static_cast<Column>(c));
    values[to] = values[from];
  }
  const auto f = static_cast<std::size_t>(from), t = static_cast<std::size_t>(to);
  elems_[t] = elems_[f];
  links_[t] = links_[f];
  transforms_[t] = transforms_[f];
  poseSlots_[t] = poseSlots_[f];
  parentSlots_[t] = parentSlots_[f];
  groups_[t] = groups_[f];
  registrations_[t] = registrations_[f];
  slotOfRow_[t] = slotOfRow_[f];
  // The padding row used for blanking lies past the live rows and owns no slot; without this test
  // its slotOfRow_ of 0 would point slot 0 at a blank row.
  if (from < size_) slots_[static_cast<std::size_t>(slotOfRow_[t])].row = to;
}

void SwarmElemTable::blankRow(int row) { moveRow(static_cast<int>(stride_) - 1, row); }

void SwarmElemTable::unlinkRow(int row) {
  const auto at = static_cast<std::size_t>(row);
  SwarmElemLink& link = *links_[at];
  // Saved while the row's columns are still intact. The link is reached through a stored pointer,
  // so it has to stay alive and in place while registered.
  link.state = rowState(row);
  link.table = nullptr;
  link.handle = {};
  Slot& slot = slots_[static_cast<std::size_t>(slotOfRow_[at])];
  ++slot.generation;
  slot.row = -1;
  freeSlots_.push_back(slotOfRow_[at]);
  groupSlots_.release(groups_[at]);
}

void SwarmElemTable::eraseRow(int row) {
  unlinkRow(row);
  for (int r = row + 1; r < size_; ++r) moveRow(r, r - 1);
  blankRow(size_ - 1);
  --size_;
}

void SwarmElemTable::eraseEntries(SwarmElemHandle handle) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (sameHandle(entryHandles_[i], handle)) continue;
    entries_[kept] = entries_[i];
    entryHandles_[kept++] = entryHandles_[i];
  }
  entries_.resize(kept);
  entryHandles_.resize(kept);
}

void SwarmElemTable::grow() {
  const int capacity = std::max(kFirstCapacity, capacity_ * 2);
  // With a power-of-two capacity the stride is 128 bytes past a multiple of 4 KiB.
  const std::size_t stride = static_cast<std::size_t>(capacity + kPadding);
  std::vector<float> data(stride * kColumnCount, 0.0f);
  // Columns are copied one by one because their starts shift with the stride: going from capacity
  // 64 to 128, column 1 moves from index 96 to 160. The per-row arrays keep their indices and only
  // need a resize.
  for (int c = 0; c < kColumnCount; ++c) {
    const float* from = column(static_cast<Column>(c));
    std::copy(from, from + size_, data.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(c)));
  }
  data_.swap(data);
  stride_ = stride;
  capacity_ = capacity;
  elems_.resize(stride);
  links_.resize(stride);
  transforms_.resize(stride);
  poseSlots_.resize(stride, -1);
  parentSlots_.resize(stride, -1);
  groups_.resize(stride, SwarmGroupSlots::kNone);
  registrations_.resize(stride);
  slotOfRow_.resize(stride);
}
