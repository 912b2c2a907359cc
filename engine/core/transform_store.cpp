#include "engine/core/transform_store.h"

#include <glm/mat3x3.hpp>

namespace engine {
namespace {

// Four floats in one vector register (GCC and Clang vector extensions; plain scalar code
// where the target has no vectors).
typedef float Float4 __attribute__((vector_size(16)));

Float4 load(const glm::vec4& v) {
  Float4 r;
  __builtin_memcpy(&r, &v, sizeof r);
  return r;
}

void store(const Float4& v, glm::vec4& to) { __builtin_memcpy(&to, &v, sizeof v); }

// The local matrix T * R * S: rotation columns scaled, translation last. Each column is
// stored whole, so that the product's loads of it, right after, are served by the stores.
void localMatrix(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale, Affine& m) {
  const glm::mat3 r = glm::mat3_cast(rotation);
  for (int i = 0; i < 3; ++i) {
    const glm::vec3 axis = r[i] * scale[i];
    store(Float4{axis.x, axis.y, axis.z, 0.0f}, m.col[i]);
  }
  store(Float4{position.x, position.y, position.z, 1.0f}, m.col[3]);
}

// a * b: a column of the product is a's axes weighted by the column of b (plus a's position
// for b's position, whose w is 1).
void product(const Affine& a, const Affine& b, Affine& m) {
  const Float4 x = load(a.col[0]), y = load(a.col[1]), z = load(a.col[2]);
  for (int i = 0; i < 3; ++i) {
    const Float4 c = load(b.col[i]);
    store(x * c[0] + y * c[1] + z * c[2], m.col[i]);
  }
  const Float4 p = load(b.col[3]);
  store(x * p[0] + y * p[1] + z * p[2] + load(a.col[3]), m.col[3]);
}

// The local pose's arrays, at one slot.
struct PoseArrays {
  const glm::vec3* position;
  const glm::quat* rotation;
  const glm::vec3* scale;
};

// The world matrix from the local pose (its cached matrix rebuilt first when stale) and the
// parent's world matrix (nullptr for a root).
void computeWorld(const PoseArrays& pose, std::size_t i, bool localStale, Affine& local, const Affine* parent,
                  Affine& world) {
  if (localStale) localMatrix(pose.position[i], pose.rotation[i], pose.scale[i], local);
  if (parent)
    product(*parent, local, world);
  else
    world = local;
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
    slot = slotCount();
    position_.emplace_back(0.0f);
    rotation_.emplace_back(1.0f, 0.0f, 0.0f, 0.0f);
    scale_.emplace_back(1.0f);
    flags_.push_back(kFreshFlags);
    links_.emplace_back();
    localMatrix_.emplace_back();
    world_.emplace_back();
    worldRotation_.emplace_back(1.0f, 0.0f, 0.0f, 0.0f);
    owners_.push_back(nullptr);
    stamps_.push_back(0);
    if (changes_.size() < owners_.size()) changes_.resize(changes_.size() + 8, 0);
  } else {
    slot = free_.back();
    free_.pop_back();
    position_[at(slot)] = glm::vec3(0.0f);
    rotation_[at(slot)] = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    scale_[at(slot)] = glm::vec3(1.0f);
    links_[at(slot)] = Links{};
    flags_[at(slot)] = static_cast<std::uint8_t>(kFreshFlags | (flags_[at(slot)] & kListed));
  }
  owners_[at(slot)] = owner;
  restamp(slot);
  changes_[at(slot)] = kAllChannels;
  std::uint8_t& flags = flags_[at(slot)];
  if (!(flags & kListed)) {
    flags |= kListed;
    listed_.push_back(slot);
  }
  ++live_;
  return slot;
}

void TransformStore::release(int slot) {
  unlink(slot);
  // Children still here become roots (a subtree is released from the top down).
  for (int c = links_[at(slot)].firstChild; c >= 0;) {
    Links& child = links_[at(c)];
    const int next = child.nextSibling;
    child.parent = child.nextSibling = child.previousSibling = -1;
    restamp(c);
    c = next;
  }
  links_[at(slot)].firstChild = -1;
  flags_[at(slot)] = static_cast<std::uint8_t>((flags_[at(slot)] & kListed) | kFree);
  owners_[at(slot)] = nullptr;
  restamp(slot);
  changes_[at(slot)] = kAllChannels;  // consumers still holding it look again
  free_.push_back(slot);
  if (--live_ == 0 && orphaned_) delete this;
}

void TransformStore::unlink(int slot) {
  Links& n = links_[at(slot)];
  if (n.parent < 0) return;
  if (n.previousSibling >= 0)
    links_[at(n.previousSibling)].nextSibling = n.nextSibling;
  else
    links_[at(n.parent)].firstChild = n.nextSibling;
  if (n.nextSibling >= 0) links_[at(n.nextSibling)].previousSibling = n.previousSibling;
  n.parent = n.nextSibling = n.previousSibling = -1;
  restamp(slot);
}

void TransformStore::setParent(int slot, int parent) {
  if (links_[at(slot)].parent == parent) return;
  unlink(slot);
  if (parent < 0) return;
  Links& n = links_[at(slot)];
  Links& p = links_[at(parent)];
  n.parent = parent;
  restamp(slot);
  n.nextSibling = p.firstChild;
  if (p.firstChild >= 0) links_[at(p.firstChild)].previousSibling = slot;
  p.firstChild = slot;
}

void TransformStore::becameStale(int slot) {
  const auto markDirty = [this](int s) {
    std::uint8_t& flags = flags_[at(s)];
    flags |= kDirty | kRotationStale;
    if (!(flags & kListed)) {
      flags |= kListed;
      listed_.push_back(s);
    }
  };
  markDirty(slot);
  for (int c = links_[at(slot)].firstChild; c >= 0; c = links_[at(c)].nextSibling) {
    if (flags_[at(c)] & kDirty) continue;  // its subtree is dirty too
    changes_[at(c)] = kAllChannels;
    if (links_[at(c)].firstChild < 0)
      markDirty(c);  // a leaf, the common child: no call
    else
      becameStale(c);
  }
}

void TransformStore::resolve(int slot) {
  const int parent = links_[at(slot)].parent;
  if (parent >= 0 && dirty(parent)) resolve(parent);
  std::uint8_t& flags = flags_[at(slot)];
  computeWorld({position_.data(), rotation_.data(), scale_.data()}, at(slot), flags & kLocalStale,
               localMatrix_[at(slot)], parent >= 0 ? &world_[at(parent)] : nullptr, world_[at(slot)]);
  flags &= static_cast<std::uint8_t>(~(kDirty | kLocalStale));
}

void TransformStore::resolveRotation(int slot) {
  // Only a clean slot keeps its rotation, so that a change marks it stale with the matrix.
  if (dirty(slot)) resolve(slot);
  const int parent = links_[at(slot)].parent;
  const glm::quat& local = rotation_[at(slot)];
  worldRotation_[at(slot)] = parent >= 0 ? worldRotation(parent) * local : local;
  flags_[at(slot)] &= static_cast<std::uint8_t>(~kRotationStale);
}

void TransformStore::flush() {
  // Resolving a slot resolves its dirty ancestors first, so parents go before children
  // whatever order the slots were listed in. The arrays are held in locals: the flag
  // writes could otherwise alias them, and they would be read again for every slot.
  std::uint8_t* const flags = flags_.data();
  const Links* const links = links_.data();
  const PoseArrays pose{position_.data(), rotation_.data(), scale_.data()};
  Affine* const localMatrix = localMatrix_.data();
  Affine* const world = world_.data();
  for (const int slot : listed_) {
    const std::size_t i = at(slot);
    const std::uint8_t f = flags[i] & static_cast<std::uint8_t>(~kListed);
    flags[i] = f;
    if ((f & (kDirty | kFree)) != kDirty) continue;
    const int parent = links[i].parent;
    if (parent >= 0 && (flags[at(parent)] & kDirty)) resolve(parent);
    computeWorld(pose, i, f & kLocalStale, localMatrix[i], parent >= 0 ? &world[at(parent)] : nullptr, world[i]);
    flags[i] = f & static_cast<std::uint8_t>(~(kDirty | kLocalStale));
  }
  listed_.clear();
}

int TransformStore::moveSlotTo(int slot, TransformStore& to) {
  const int moved = to.allocate(ownerOf(slot));
  to.positionForWrite(moved) = localPosition(slot);
  to.rotationForWrite(moved) = localRotation(slot);
  to.scaleForWrite(moved) = localScale(slot);
  release(slot);
  return moved;
}

}  // namespace engine
