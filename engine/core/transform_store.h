#pragma once
// The transform store: the poses of a scene's transforms side by side, one slot each.
//
// A slot's values live in dense arrays of their own, indexed by slot: the local position,
// the local rotation and the local scale (each an array: a write of a position and a heading
// stores two contiguous pieces); the state flags; the links to its parent, first child and siblings;
// the cached local and world matrices; the world rotation. A loop over slots touches only
// the arrays it needs. Transform is the handle the rest of the code uses: its pose lives
// here, at its index.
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

// An affine matrix, by columns: columns 0..2 are the local axes (scaled) in world space
// (w = 0), column 3 the position (w = 1). It is the column-major 4x4 matrix without its
// constant last row, so products are whole vector operations, the position is one
// contiguous column and a draw instance is a straight copy.
struct alignas(16) Affine {
  glm::vec4 col[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  glm::vec3 position() const { return glm::vec3(col[3]); }
  glm::vec3 axis(int i) const { return glm::vec3(col[i]); }
  glm::vec3 transformPoint(const glm::vec3& p) const { return transformVector(p) + position(); }
  glm::vec3 transformVector(const glm::vec3& v) const {
    return glm::vec3(col[0]) * v.x + glm::vec3(col[1]) * v.y + glm::vec3(col[2]) * v.z;
  }
  glm::mat4 toMat4() const { return {col[0], col[1], col[2], col[3]}; }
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
  int slotCount() const { return static_cast<int>(owners_.size()); }

  Local local(int slot) const { return {position_[at(slot)], rotation_[at(slot)], scale_[at(slot)]}; }
  const glm::vec3& localPosition(int slot) const { return position_[at(slot)]; }
  const glm::quat& localRotation(int slot) const { return rotation_[at(slot)]; }
  const glm::vec3& localScale(int slot) const { return scale_[at(slot)]; }
  int parentOf(int slot) const { return links_[at(slot)].parent; }
  // The transform at the slot (nullptr for a free slot).
  Transform* ownerOf(int slot) const { return owners_[at(slot)]; }
  bool dirty(int slot) const { return flags_[at(slot)] & kDirty; }
  // A value that changes whenever the slot gets an owner or loses it, gets or loses a
  // parent, or its local scale is written; never 0. A consumer keeping what it derived
  // from those (whose transform it is, that it is a root, its scale) checks it with one
  // compare.
  std::uint32_t stamp(int slot) const { return stamps_[at(slot)]; }

  // Exact world values (resolved on demand).
  const Affine& worldMatrix(int slot) {
    if (dirty(slot)) resolve(slot);
    return world_[at(slot)];
  }
  const glm::quat& worldRotation(int slot) {
    if (flags_[at(slot)] & kRotationStale) resolveRotation(slot);
    return worldRotation_[at(slot)];
  }

  // Brings every dirty slot up to date, parents before children.
  void flush();
  // Slots waiting for flush().
  int pendingCount() const { return static_cast<int>(listed_.size()); }

  // Writes of a local pose with the same effect as Transform's, except that the channels
  // in `quiet` keep their bit as it was (a consumer writing without telling itself).
  void writeLocalPosition(int slot, const glm::vec3& p, std::uint8_t quiet) {
    quietWriter(quiet).position(slot, p.x, p.y, p.z);
  }
  void writeLocalPose(int slot, const glm::vec3& p, const glm::quat& q, std::uint8_t quiet) {
    quietWriter(quiet).pose(slot, p.x, p.y, p.z, q.w, q.x, q.y, q.z);
  }

  // Writes of many local poses in a row: the store's arrays are held in registers across
  // the writes (valid while no slot is allocated).
  class Writer {
   public:
    // Component by component, so that no vector is put together in memory first.
    void position(int slot, float x, float y, float z) {
      glm::vec3& p = position_[slot];
      p.x = x, p.y = y, p.z = z;
      changed(slot);
    }
    void pose(int slot, float x, float y, float z, float qw, float qx, float qy, float qz) {
      glm::vec3& p = position_[slot];
      p.x = x, p.y = y, p.z = z;
      glm::quat& q = rotation_[slot];
      q.w = qw, q.x = qx, q.y = qy, q.z = qz;
      changed(slot);
    }
    // The rotation as four floats in the order a quaternion stores them, copied whole.
    void pose(int slot, float x, float y, float z, const float (&rotation)[4]) {
      static_assert(sizeof(glm::quat) == sizeof rotation);
      glm::vec3& p = position_[slot];
      p.x = x, p.y = y, p.z = z;
      std::memcpy(&rotation_[slot], rotation, sizeof rotation);
      changed(slot);
    }

   private:
    friend class TransformStore;
    Writer(TransformStore& store, std::uint8_t quiet)
        : store_(store),
          position_(store.position_.data()),
          rotation_(store.rotation_.data()),
          flags_(store.flags_.data()),
          changes_(store.changes_.data()),
          told_(static_cast<std::uint8_t>(~quiet)) {}
    void changed(int slot) {
      changes_[slot] |= told_;
      const std::uint8_t flags = flags_[slot];
      flags_[slot] = flags | kLocalStale;
      if (!(flags & kDirty)) [[unlikely]]
        store_.becameStale(slot);
    }
    TransformStore& store_;
    glm::vec3* position_;
    glm::quat* rotation_;
    std::uint8_t* flags_;
    std::uint8_t* changes_;
    std::uint8_t told_;
  };
  Writer quietWriter(std::uint8_t quiet) { return Writer(*this, quiet); }

  // The change record itself, a byte by slot (for a consumer scanning its own slots).
  const std::uint8_t* changeRecord() const { return changes_.data(); }
  // Whether the slot's world values changed since the channel's bit was last cleared.
  bool changed(int slot, Channel channel) const { return changes_[at(slot)] & channel; }
  void clearChange(int slot, Channel channel) { changes_[at(slot)] &= static_cast<std::uint8_t>(~channel); }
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
  static constexpr std::uint8_t kFreshFlags = kDirty | kLocalStale | kRotationStale;

  // A slot's place in the hierarchy.
  struct Links {
    int parent = -1;
    int firstChild = -1;
    int nextSibling = -1;
    int previousSibling = -1;
  };

  TransformStore() = default;
  ~TransformStore() = default;

  static std::size_t at(int slot) { return static_cast<std::size_t>(slot); }
  glm::vec3& positionForWrite(int slot) { return position_[at(slot)]; }
  glm::quat& rotationForWrite(int slot) { return rotation_[at(slot)]; }
  glm::vec3& scaleForWrite(int slot) {
    restamp(slot);
    return scale_[at(slot)];
  }
  void restamp(int slot) {
    if (++lastStamp_ == 0) ++lastStamp_;
    stamps_[at(slot)] = lastStamp_;
  }
  // The slot's own pose changed: its world values and those of its subtree are stale.
  void poseChanged(int slot) { Writer(*this, 0).changed(slot); }
  // Marks a clean slot and its clean descendants dirty.
  void becameStale(int slot);
  // Links the slot as a child of parent (-1: none).
  void setParent(int slot, int parent);
  void unlink(int slot);
  // Brings a dirty slot up to date, with its dirty ancestors first.
  void resolve(int slot);
  void resolveRotation(int slot);
  // Copies a slot's pose into another store and releases it here; returns the new slot.
  int moveSlotTo(int slot, TransformStore& to);

  // Every array is indexed by slot.
  std::vector<glm::vec3> position_;
  std::vector<glm::quat> rotation_;
  std::vector<glm::vec3> scale_;
  std::vector<std::uint8_t> flags_;
  std::vector<Links> links_;
  std::vector<Affine> localMatrix_;  // cached until the local pose changes
  std::vector<Affine> world_;
  std::vector<glm::quat> worldRotation_;  // built when asked for
  std::vector<Transform*> owners_;
  std::vector<std::uint8_t> changes_;  // padded to whole words
  std::vector<std::uint32_t> stamps_;
  std::uint32_t lastStamp_ = 0;
  std::vector<int> free_;
  std::vector<int> listed_;
  int live_ = 0;
  bool orphaned_ = false;
};

}  // namespace engine
