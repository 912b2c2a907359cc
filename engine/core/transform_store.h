#pragma once
// The transform store: the poses of a scene's transforms side by side, one slot each.
//
// A slot holds the local position, rotation and scale, the links to its parent, first child
// and siblings, the cached local and world matrices and the world rotation. Transform is
// the handle the rest of the code uses: its pose lives here, at its index.
//
// A pose write marks the slot dirty (and its subtree, walked through the store's child
// links, stopping at slots already dirty: their subtrees are dirty too) and lists it once.
// World matrices are brought up to date top-down over the listed slots at the frame's
// fixed points (flush(): before each physics sync and before drawing); a read of a dirty
// slot between those points resolves it and its dirty ancestors on demand, so reads are
// always exact. A clean slot never has a dirty ancestor, so its reads cost nothing. The
// local matrix is cached until the local pose changes, and the world rotation is built
// only when it is asked for.
//
// The one record of what changed: a byte per slot, one bit per consumer channel (the
// physics world, the render world, a game-side table of local poses). Every change of a
// slot's world values sets all its bits: a write of its own pose, of an ancestor's (when it
// goes from clean to dirty), a new parent, a new or released slot. Each consumer scans the
// bytes of its channel in bulk (takeChanges), clears its bit and reads the world values of
// what it found, which resolves them; so while a consumer's bit is clear, nothing it read
// has changed. A consumer that writes poses itself (the swarm) writes with its own bit left
// as it was, so it never reads its own writes back, and sees every write of other code.
//
// Each scene owns a store; objects outside any scene (templates of the content library)
// live in the asset store of the thread that made them. A store is freed once its owner is
// gone and its last slot released, so a handle never outlives its slot's store.

#include <cstdint>
#include <cstring>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace engine {

class Transform;

// An affine 3x4 matrix, by rows: columns 0..2 are the local axes (scaled) in world space,
// column 3 the position. Rows of four floats keep products in whole vector operations.
struct Affine {
  glm::vec4 row[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

  glm::vec3 position() const { return {row[0].w, row[1].w, row[2].w}; }
  glm::vec3 axis(int i) const { return {row[0][i], row[1][i], row[2][i]}; }
  glm::vec3 transformPoint(const glm::vec3& p) const { return apply(glm::vec4(p, 1.0f)); }
  glm::vec3 transformVector(const glm::vec3& v) const { return apply(glm::vec4(v, 0.0f)); }
  glm::mat4 toMat4() const {
    return {glm::vec4(axis(0), 0.0f), glm::vec4(axis(1), 0.0f), glm::vec4(axis(2), 0.0f), glm::vec4(position(), 1.0f)};
  }

 private:
  glm::vec3 apply(const glm::vec4& v) const { return {glm::dot(row[0], v), glm::dot(row[1], v), glm::dot(row[2], v)}; }
};

class TransformStore {
 public:
  using Affine = engine::Affine;
  struct Local {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
  };
  // The consumers of the change record, one bit each.
  enum Channel : std::uint8_t {
    kPhysicsChannel = 1,
    kRenderChannel = 2,
    kMotionChannel = 4,  // a game-side table keeping copies of local poses
  };
  static constexpr std::uint8_t kAllChannels = 0xff;

  // This thread's store for objects outside any scene.
  static TransformStore& assetSpace();
  // A store for a scene; the scene calls orphan() as it goes.
  static TransformStore* create() { return new TransformStore; }
  // The owner is gone: the store frees itself now or with its last slot.
  void orphan();

  int allocate(Transform* owner);
  void release(int slot);
  int size() const { return live_; }
  // Slots in use or free: every slot index is below it.
  int slotCount() const { return static_cast<int>(nodes_.size()); }

  const Local& local(int slot) const { return node(slot).local; }
  int parentOf(int slot) const { return node(slot).parent; }
  // The transform at the slot (nullptr for a free slot).
  Transform* ownerOf(int slot) const { return owners_[static_cast<std::size_t>(slot)]; }
  bool dirty(int slot) const { return node(slot).flags & kDirty; }

  // Exact world values (resolved on demand).
  const Affine& worldMatrix(int slot) {
    if (dirty(slot)) resolve(slot);
    return world_[static_cast<std::size_t>(slot)].matrix;
  }
  const glm::quat& worldRotation(int slot) {
    if (node(slot).flags & kRotationStale) resolveRotation(slot);
    return world_[static_cast<std::size_t>(slot)].rotation;
  }

  // Brings every dirty slot up to date, parents before children.
  void flush();
  // Slots waiting for flush().
  int pendingCount() const { return static_cast<int>(listed_.size()); }

  // Writes of a local pose with the same effect as Transform's, except that the channels
  // in `quiet` keep their bit as it was (a consumer writing without telling itself).
  void writeLocalPosition(int slot, const glm::vec3& position, std::uint8_t quiet) {
    localForWrite(slot).position = position;
    poseChanged(slot, quiet);
  }
  void writeLocalPose(int slot, const glm::vec3& position, const glm::quat& rotation, std::uint8_t quiet) {
    Local& l = localForWrite(slot);
    l.position = position;
    l.rotation = rotation;
    poseChanged(slot, quiet);
  }

  // Whether the slot's world values changed since the channel's bit was last cleared.
  bool changed(int slot, Channel channel) const { return changes_[static_cast<std::size_t>(slot)] & channel; }
  void clearChange(int slot, Channel channel) {
    changes_[static_cast<std::size_t>(slot)] &= static_cast<std::uint8_t>(~channel);
  }
  // fn(slot) for every slot changed for the channel, in slot order, its bit cleared first.
  template <typename Fn>
  void takeChanges(Channel channel, Fn&& fn) {
    const std::uint64_t bits = 0x0101010101010101ull * channel;
    const std::size_t words = changes_.size() / 8;
    for (std::size_t w = 0; w < words; ++w) {
      std::uint64_t word;
      std::memcpy(&word, changes_.data() + 8 * w, 8);
      std::uint64_t hits = word & bits;
      if (hits == 0) continue;
      word &= ~bits;
      std::memcpy(changes_.data() + 8 * w, &word, 8);
      for (; hits != 0; hits &= hits - 1) fn(static_cast<int>(8 * w) + __builtin_ctzll(hits) / 8);
    }
  }

 private:
  friend class Transform;
  static constexpr std::uint8_t kDirty = 1;   // world matrix stale
  static constexpr std::uint8_t kListed = 2;  // on listed_ until the next flush
  static constexpr std::uint8_t kFree = 4;
  static constexpr std::uint8_t kLocalStale = 8;  // local matrix stale
  static constexpr std::uint8_t kRotationStale = 16;

  // The write side of a slot, one cache line.
  struct alignas(64) Node {
    Local local;
    int parent = -1;
    int firstChild = -1;
    int nextSibling = -1;
    int previousSibling = -1;
    std::uint8_t flags = kDirty | kLocalStale | kRotationStale;
  };
  // The read side, one cache line.
  struct alignas(64) World {
    Affine matrix;
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };

  TransformStore() = default;
  ~TransformStore() = default;

  Node& node(int slot) { return nodes_[static_cast<std::size_t>(slot)]; }
  const Node& node(int slot) const { return nodes_[static_cast<std::size_t>(slot)]; }
  Local& localForWrite(int slot) { return node(slot).local; }
  // The slot's own pose changed: its world values and those of its subtree are stale.
  void poseChanged(int slot, std::uint8_t quiet = 0) {
    changes_[static_cast<std::size_t>(slot)] |= static_cast<std::uint8_t>(~quiet);
    Node& n = node(slot);
    n.flags |= kLocalStale;
    if (!(n.flags & kDirty)) becameStale(slot);
  }
  // Marks a clean slot and its clean descendants dirty.
  void becameStale(int slot);
  // Links the slot as a child of parent (-1: none).
  void setParent(int slot, int parent);
  void unlink(int slot);
  void resolve(int slot);
  void resolveRotation(int slot);
  // Copies a slot's pose into another store and releases it here; returns the new slot.
  int moveSlotTo(int slot, TransformStore& to);

  std::vector<Node> nodes_;
  std::vector<World> world_;
  std::vector<Affine> localMatrix_;
  std::vector<Transform*> owners_;
  std::vector<std::uint8_t> changes_;  // by slot, padded to whole words
  std::vector<int> free_;
  std::vector<int> listed_;
  int live_ = 0;
  bool orphaned_ = false;
};

}  // namespace engine
