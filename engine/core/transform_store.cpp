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
    localMatrix_.emplace_back();
    owners_.push_back(nullptr);
    if (changes_.size() < nodes_.size()) changes_.resize(changes_.size() + 8, 0);
  } else {
    slot = free_.back();
    free_.pop_back();
    const std::uint8_t listed = node(slot).flags & kListed;
    node(slot) = Node{};
    node(slot).flags |= listed;
  }
  Node& n = node(slot);
  owners_[static_cast<std::size_t>(slot)] = owner;
  changes_[static_cast<std::size_t>(slot)] = kAllChannels;
  if (!(n.flags & kListed)) {
    n.flags |= kListed;
    listed_.push_back(slot);
  }
  ++live_;
  return slot;
}

void TransformStore::release(int slot) {
  unlink(slot);
  // Children still here become roots (a subtree is released from the top down).
  for (int c = node(slot).firstChild; c >= 0;) {
    Node& child = node(c);
    const int next = child.nextSibling;
    child.parent = child.nextSibling = child.previousSibling = -1;
    c = next;
  }
  Node& n = node(slot);
  n.firstChild = -1;
  n.flags = static_cast<std::uint8_t>((n.flags & kListed) | kFree);
  owners_[static_cast<std::size_t>(slot)] = nullptr;
  changes_[static_cast<std::size_t>(slot)] = kAllChannels;  // consumers still holding it look again
  free_.push_back(slot);
  if (--live_ == 0 && orphaned_) delete this;
}

void TransformStore::unlink(int slot) {
  Node& n = node(slot);
  if (n.parent < 0) return;
  if (n.previousSibling >= 0)
    node(n.previousSibling).nextSibling = n.nextSibling;
  else
    node(n.parent).firstChild = n.nextSibling;
  if (n.nextSibling >= 0) node(n.nextSibling).previousSibling = n.previousSibling;
  n.parent = n.nextSibling = n.previousSibling = -1;
}

void TransformStore::setParent(int slot, int parent) {
  if (node(slot).parent == parent) return;
  unlink(slot);
  if (parent < 0) return;
  Node& n = node(slot);
  Node& p = node(parent);
  n.parent = parent;
  n.nextSibling = p.firstChild;
  if (p.firstChild >= 0) node(p.firstChild).previousSibling = slot;
  p.firstChild = slot;
}

void TransformStore::becameStale(int slot) {
  Node& n = node(slot);
  n.flags |= kDirty | kRotationStale;
  if (!(n.flags & kListed)) {
    n.flags |= kListed;
    listed_.push_back(slot);
  }
  for (int c = n.firstChild; c >= 0; c = node(c).nextSibling) {
    if (node(c).flags & kDirty) continue;  // its subtree is dirty too
    changes_[static_cast<std::size_t>(c)] = kAllChannels;
    becameStale(c);
  }
}

void TransformStore::resolve(int slot) {
  Node& n = node(slot);
  Affine& local = localMatrix_[static_cast<std::size_t>(slot)];
  if (n.flags & kLocalStale) {
    local = localMatrix(n.local);
    n.flags &= static_cast<std::uint8_t>(~kLocalStale);
  }
  World& w = world_[static_cast<std::size_t>(slot)];
  if (n.parent >= 0) {
    if (dirty(n.parent)) resolve(n.parent);
    w.matrix = product(world_[static_cast<std::size_t>(n.parent)].matrix, local);
  } else {
    w.matrix = local;
  }
  n.flags &= static_cast<std::uint8_t>(~kDirty);
}

void TransformStore::resolveRotation(int slot) {
  // Only a clean slot keeps its rotation, so that a change marks it stale with the matrix.
  if (dirty(slot)) resolve(slot);
  Node& n = node(slot);
  glm::quat& rotation = world_[static_cast<std::size_t>(slot)].rotation;
  rotation = n.parent >= 0 ? worldRotation(n.parent) * n.local.rotation : n.local.rotation;
  n.flags &= static_cast<std::uint8_t>(~kRotationStale);
}

void TransformStore::flush() {
  // Resolving a slot resolves its dirty ancestors first, so parents go before children
  // whatever order the slots were listed in.
  for (const int slot : listed_) {
    Node& n = node(slot);
    n.flags &= static_cast<std::uint8_t>(~kListed);
    if ((n.flags & (kDirty | kFree)) == kDirty) resolve(slot);
  }
  listed_.clear();
}

int TransformStore::moveSlotTo(int slot, TransformStore& to) {
  const int moved = to.allocate(ownerOf(slot));
  to.localForWrite(moved) = local(slot);
  release(slot);
  return moved;
}

}  // namespace engine
