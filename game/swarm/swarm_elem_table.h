#pragma once
// The registry of the swarm manager: every registration in order (the manager's allElems)
// and, for each registered element, one row of motion state. The table is the only home of
// a registered element's motion state; the element reaches its row through a generational
// handle, so rows can move (sweeps, removals) without telling the elements, and a handle
// left over from an ended registration never reads another element's row.
//
// A row holds, in contiguous columns, the element's speed, offset, delay, death time and
// destroy flag, and a copy of its transform's local position, for the physics step to run
// over, with the transform's slot in the transform store. The copy is taken again whenever
// the store's change record holds the slot's motion bit (any write of other code, a new
// parent), and the step writes the poses back by slot leaving that bit as it was, so code
// that moves or reparents an element at any time between two steps is seen.
//
// The rows' transforms live in one store, that of the first row. A row whose transform
// moves to another store (its object moved to another scene's hierarchy) has no slot
// (-1): the step leaves it where it is.
//
// Columns are padded past the capacity by a batch, so a step may read and write back (with
// the old values) a batch that runs past the last row; column starts are staggered by a
// cache line so that same-row values of different columns do not share a 4 KiB offset.
//
// An element registered more than once has one row, counted once per registration, and
// appears once per registration in the entries; the row goes when its last registration
// ends. When a registration ends the table hands the element its state back.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/swarm/swarm_elem_state.h"
#include "game/swarm/swarm_group_slots.h"

class SwarmElem;
class SwarmElemTable;
class SwarmGroup;
namespace engine {
class Transform;
class TransformStore;
}  // namespace engine

struct SwarmElemHandle {
  int slot = -1;
  std::uint32_t generation = 0;
};

// What an element keeps of its registration: the table holding its state and its handle
// there, and the state itself while it is not registered.
struct SwarmElemLink {
  SwarmElemTable* table = nullptr;
  SwarmElemHandle handle;
  SwarmElemState state;
};

class SwarmElemTable {
 public:
  // Positions are local, in the parent's space; speeds in world units per second.
  // clang-format off
  enum Column {
    kPosX, kPosY, kPosZ, kSpeedX, kSpeedY, kSpeedZ, kDeltaX, kDeltaY, kDeltaZ,
    kDelay, kDeathTime, kDestroy, kColumnCount
  };
  // clang-format on

  // Values past the capacity in every per-row array: more than a batch of the step, so that
  // the last one is never written and serves to blank freed rows.
  static constexpr int kPadding = 32;

  SwarmElemTable() = default;
  SwarmElemTable(const SwarmElemTable&) = delete;
  SwarmElemTable& operator=(const SwarmElemTable&) = delete;
  ~SwarmElemTable();

  // Every registration, in registration order.
  const std::vector<SwarmElem*>& entries() const { return entries_; }
  int size() const { return size_; }

  // Registers the element once more; an element registered with another table leaves it
  // first. Takes the element's state from the link and its pose from the transform.
  void add(SwarmElem* elem, SwarmElemLink& link, engine::Transform& transform, SwarmGroup* group);
  // Ends the first registration of the element, if any.
  void removeFirst(const SwarmElem* elem);
  // Ends every registration of the linked element.
  void removeAll(SwarmElemLink& link);
  void clear();
  // Removes every row whose destroy flag is set and the registrations of its element,
  // keeping the order of the rest; returns the removed elements, already unlinked.
  const std::vector<SwarmElem*>& sweep();

  // The linked element's state, wherever it is.
  static SwarmElemState state(const SwarmElemLink& link);
  static void setState(SwarmElemLink& link, const SwarmElemState& state);
  // The row of a handle, or -1 once its registration has ended.
  int rowOf(SwarmElemHandle handle) const;

  float* column(Column column) { return data_.data() + offset(column); }
  const float* column(Column column) const { return data_.data() + offset(column); }
  float value(Column column, int row) const { return data_[offset(column) + static_cast<std::size_t>(row)]; }
  void setValue(Column column, int row, float value) { data_[offset(column) + static_cast<std::size_t>(row)] = value; }

  // The store of the rows' transforms (valid while a row has a slot), and each row's slot
  // there, or -1.
  engine::TransformStore& store() const { return *store_; }
  const int* poseSlots() const { return poseSlots_.data(); }
  // Each row's parent's slot there (-1 for none), as of the row's last readPose.
  const int* parentSlots() const { return parentSlots_.data(); }
  // Takes the transform's local position and parent again and clears the slot's motion bit
  // (finding the slot again when the transform moved).
  void readPose(int row);
  const int* groups() const { return groups_.data(); }
  const SwarmGroupSlots& groupSlots() const { return groupSlots_; }
  void refreshGroups() { groupSlots_.refresh(); }

 private:
  struct Slot {
    std::uint32_t generation = 1;
    int row = -1;
  };

  std::size_t offset(Column column) const { return static_cast<std::size_t>(column) * stride_; }
  void grow();
  SwarmElemState rowState(int row) const;
  void setRowState(int row, const SwarmElemState& state);
  // Copies row from over row to, for an order-keeping compaction.
  void moveRow(int from, int to);
  // Empties a row past the last one, from the last padding row, which nothing writes.
  void blankRow(int row);
  // Hands the row's element its state back and frees the row's handle and group slot.
  void unlinkRow(int row);
  // unlinkRow, then closes the gap keeping the order of the other rows.
  void eraseRow(int row);
  void eraseEntries(SwarmElemHandle handle);

  std::vector<float> data_;
  std::vector<SwarmElem*> elems_;
  std::vector<SwarmElemLink*> links_;
  std::vector<engine::Transform*> transforms_;
  std::vector<int> poseSlots_;
  std::vector<int> parentSlots_;
  engine::TransformStore* store_ = nullptr;
  std::vector<int> groups_;
  std::vector<int> registrations_;
  std::vector<int> slotOfRow_;
  int size_ = 0;
  int capacity_ = 0;
  std::size_t stride_ = 0;

  std::vector<Slot> slots_;
  std::vector<int> freeSlots_;
  std::vector<SwarmElem*> entries_;
  std::vector<SwarmElemHandle> entryHandles_;
  SwarmGroupSlots groupSlots_;
  std::vector<SwarmElem*> swept_;
};
