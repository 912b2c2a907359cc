#include "engine/core/transform_store.h"

namespace engine {
namespace {

// The local matrix T * R * S: rotation columns scaled, translation last.
Affine localMatrix(const TransformStore::Local& l) {
  const glm::mat3 r = glm::mat3_cast(l.rotation);  // r[column][row]
  const glm::vec3 s = l.scale;
  const glm::vec3 p = l.position;
  Affine m;
  for (int i = 0; i < 3; ++i) m.row[i] = glm::vec4(r[0][i] * s.x, r[1][i] * s.y, r[2][i] * s.z, p[i]);
  return m;
}

// a * b for affine matrices, row by row: a row of the product is the rows of b weighted by
// the row of a, plus a's translation.
Affine product(const Affine& a, const Affine& b) {
  Affine m;
  for (int i = 0; i < 3; ++i) {
    const glm::vec4& r = a.row[i];
    m.row[i] = r.x * b.row[0] + r.y * b.row[1] + r.z * b.row[2] + glm::vec4(0.0f, 0.0f, 0.0f, r.w);
  }
  return m;
}

}  // namespace

TransformStore& TransformStore::assetSpace() {
  // The objects of a thread's asset space may outlive the thread (a library handed on):
  // the store then stays until its last slot goes.
  struct Holder {
    TransformStore* store = new TransformStore;
    ~Holder() { store->orphan(); }
  };
  thread_local Holder holder;
  return *holder.store;
}

void TransformStore::orphan() {
  orphaned_ = true;
  if (live_ == 0) delete this;
}

int TransformStore::allocate(Transform* owner) {
  int slot;
  if (free_.empty()) {
    slot = static_cast<int>(nodes_.size());
    nodes_.emplace_back();
    world_.emplace_back();
  } else {
    slot = free_.back();
    free_.pop_back();
    const std::uint8_t listed = nodes_[static_cast<std::size_t>(slot)].flags & kListed;
    nodes_[static_cast<std::size_t>(slot)] = Node{};
    nodes_[static_cast<std::size_t>(slot)].flags |= listed;
  }
  Node& n = nodes_[static_cast<std::size_t>(slot)];
  n.owner = owner;
  if (!(n.flags & kListed)) {
    n.flags |= kListed;
    listed_.push_back(slot);
  }
  ++live_;
  return slot;
}

void TransformStore::release(int slot) {
  Node& n = nodes_[static_cast<std::size_t>(slot)];
  for (int w = n.firstWatch; w >= 0; w = watches_[static_cast<std::size_t>(w)].next) freeWatches_.push_back(w);
  n.firstWatch = -1;
  n.owner = nullptr;
  n.parent = -1;
  n.flags = static_cast<std::uint8_t>((n.flags & kListed) | kFree);
  free_.push_back(slot);
  if (--live_ == 0 && orphaned_) delete this;
}

void TransformStore::tellWatchers(const Node& n) {
  for (int w = n.firstWatch; w >= 0;) {
    const Watch& entry = watches_[static_cast<std::size_t>(w)];
    entry.watcher->notify(entry.item);
    w = entry.next;
  }
}

void TransformStore::becameStale(int slot, Node& n) {
  n.flags |= kDirty;
  ++n.revision;
  tellWatchers(n);
  if (n.flags & kListed) return;
  n.flags |= kListed;
  listed_.push_back(slot);
}

void TransformStore::resolve(int slot) {
  Node& n = nodes_[static_cast<std::size_t>(slot)];
  World& w = world_[static_cast<std::size_t>(slot)];
  const Affine local = localMatrix(n.local);
  if (n.parent >= 0) {
    if (dirty(n.parent)) resolve(n.parent);
    const World& p = world_[static_cast<std::size_t>(n.parent)];
    w.matrix = product(p.matrix, local);
    w.rotation = p.rotation * n.local.rotation;
  } else {
    w.matrix = local;
    w.rotation = n.local.rotation;
  }
  n.flags &= static_cast<std::uint8_t>(~kDirty);
}

void TransformStore::flush() {
  // Resolving a slot resolves its dirty ancestors first, so parents go before children
  // whatever order the slots were listed in.
  for (const int slot : listed_) {
    Node& n = nodes_[static_cast<std::size_t>(slot)];
    n.flags &= static_cast<std::uint8_t>(~kListed);
    if ((n.flags & (kDirty | kFree)) == kDirty) resolve(slot);
  }
  listed_.clear();
}

void TransformStore::watch(int slot, TransformWatcher* watcher, int item) {
  int w;
  if (freeWatches_.empty()) {
    w = static_cast<int>(watches_.size());
    watches_.emplace_back();
  } else {
    w = freeWatches_.back();
    freeWatches_.pop_back();
  }
  Node& n = nodes_[static_cast<std::size_t>(slot)];
  watches_[static_cast<std::size_t>(w)] = {watcher, item, n.firstWatch};
  n.firstWatch = w;
}

void TransformStore::unwatch(int slot, TransformWatcher* watcher, int item) {
  int* link = &nodes_[static_cast<std::size_t>(slot)].firstWatch;
  while (*link >= 0) {
    Watch& entry = watches_[static_cast<std::size_t>(*link)];
    if (entry.watcher == watcher && entry.item == item) {
      freeWatches_.push_back(*link);
      *link = entry.next;
      return;
    }
    link = &entry.next;
  }
}

int TransformStore::moveSlotTo(int slot, TransformStore& to) {
  const Node& from = nodes_[static_cast<std::size_t>(slot)];
  const int moved = to.allocate(from.owner);
  to.localForWrite(moved) = from.local;
  to.nodes_[static_cast<std::size_t>(moved)].revision = from.revision;
  for (int w = from.firstWatch; w >= 0; w = watches_[static_cast<std::size_t>(w)].next)
    to.watch(moved, watches_[static_cast<std::size_t>(w)].watcher, watches_[static_cast<std::size_t>(w)].item);
  // A new slot starts dirty: its watchers hear of the move as of a change.
  to.nodes_[static_cast<std::size_t>(moved)].flags &= static_cast<std::uint8_t>(~kDirty);
  to.becameStale(moved, to.nodes_[static_cast<std::size_t>(moved)]);
  release(slot);
  return moved;
}

}  // namespace engine
