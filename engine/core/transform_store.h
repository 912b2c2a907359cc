#pragma once
// The transform store: the poses of a scene's transforms side by side, one slot each.
//
// A slot holds the local position, rotation and scale, the parent's slot, the cached world
// values (an affine 3x4 matrix and the world rotation) and the dirty bits. Transform is the
// handle the rest of the code uses: its pose lives here, at its index.
//
// A pose write marks the slot dirty (and, for a node with children, its subtree, stopping at
// nodes already dirty: their subtrees are dirty too), lists it once, bumps its revision and
// tells its watchers. World values are brought up to date top-down over the listed slots at
// the frame's fixed points (flush(): before each physics sync and before drawing); a read
// of a dirty slot between those points resolves it and its dirty ancestors on demand, so
// reads are always exact. A clean slot never has a dirty ancestor, so its reads cost nothing.
//
// Consumers (the physics and render worlds) watch the slots of their items and learn which
// items changed since they last looked from a TransformWatcher, so they never scan
// transforms that stood still.
//
// Each scene owns a store; objects outside any scene (templates of the content library)
// live in the asset store of the thread that made them. A store is freed once its owner is
// gone and its last slot released, so a handle never outlives its slot's store.

#include <cstdint>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace engine {

class Transform;

// The items of one consumer whose transforms changed since it last drained them. A slot
// tells its watchers of every write of its own pose, and of a change through an ancestor
// when it goes from clean to dirty (a dirty slot's later ancestor changes are not told
// again): so a consumer reads the world values of the items it drains, which resolves them
// (a root's local values are its world values and need no resolving).
class TransformWatcher {
 public:
  // Puts an item on the list once (also for changes of the consumer's own, like a new item).
  void notify(int item) {
    if (queued_[static_cast<std::size_t>(item)]) return;
    queued_[static_cast<std::size_t>(item)] = 1;
    changed_.push_back(item);
  }
  // Makes room for items 0..count-1.
  void reserveItems(int count) {
    if (static_cast<std::size_t>(count) > queued_.size()) queued_.resize(static_cast<std::size_t>(count), 0);
  }
  // fn(item, list, i) for every listed item (list[i] == item, so fn can look ahead), then
  // the list is empty. Items listed by fn join in.
  template <typename Fn>
  void drain(Fn&& fn) {
    for (std::size_t i = 0; i < changed_.size(); ++i) {
      const int item = changed_[i];
      queued_[static_cast<std::size_t>(item)] = 0;
      fn(item, changed_, i);
    }
    changed_.clear();
  }
  bool listed(int item) const { return queued_[static_cast<std::size_t>(item)]; }
  // Empties the list (for a consumer that walks its items in its own order).
  void clear() {
    for (const int item : changed_) queued_[static_cast<std::size_t>(item)] = 0;
    changed_.clear();
  }
  int pending() const { return static_cast<int>(changed_.size()); }

 private:
  std::vector<int> changed_;
  std::vector<std::uint8_t> queued_;  // by item
};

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

  // This thread's store for objects outside any scene.
  static TransformStore& assetSpace();
  // A store for a scene; the scene calls orphan() as it goes.
  static TransformStore* create() { return new TransformStore; }
  // The owner is gone: the store frees itself now or with its last slot.
  void orphan();

  int allocate(Transform* owner);
  void release(int slot);
  int size() const { return live_; }

  const Local& local(int slot) const { return nodes_[static_cast<std::size_t>(slot)].local; }
  int parentOf(int slot) const { return nodes_[static_cast<std::size_t>(slot)].parent; }
  std::uint32_t revision(int slot) const { return nodes_[static_cast<std::size_t>(slot)].revision; }
  bool dirty(int slot) const { return nodes_[static_cast<std::size_t>(slot)].flags & kDirty; }

  // Exact world values (resolved on demand).
  const Affine& worldMatrix(int slot) {
    if (dirty(slot)) resolve(slot);
    return world_[static_cast<std::size_t>(slot)].matrix;
  }
  const glm::quat& worldRotation(int slot) {
    if (dirty(slot)) resolve(slot);
    return world_[static_cast<std::size_t>(slot)].rotation;
  }

  // Brings every dirty slot up to date, parents before children.
  void flush();
  // Slots waiting for flush().
  int pendingCount() const { return static_cast<int>(listed_.size()); }

  // watcher->notify(item) whenever the slot's world values become stale.
  void watch(int slot, TransformWatcher* watcher, int item);
  void unwatch(int slot, TransformWatcher* watcher, int item);

 private:
  friend class Transform;
  static constexpr std::uint8_t kDirty = 1;   // world values stale
  static constexpr std::uint8_t kListed = 2;  // on listed_ until the next flush
  static constexpr std::uint8_t kFree = 4;

  // The write side of a slot, one cache line.
  struct alignas(64) Node {
    Local local;
    int parent = -1;
    std::uint32_t revision = 0;
    int firstWatch = -1;
    std::uint8_t flags = kDirty;
    Transform* owner = nullptr;
  };
  // The read side, one cache line.
  struct alignas(64) World {
    Affine matrix;
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  struct Watch {
    TransformWatcher* watcher;
    int item;
    int next;
  };

  TransformStore() = default;
  ~TransformStore() = default;

  Local& localForWrite(int slot) { return nodes_[static_cast<std::size_t>(slot)].local; }
  // The slot's own pose changed (its subtree is marked through the owners).
  void poseChanged(int slot) {
    Node& n = nodes_[static_cast<std::size_t>(slot)];
    if (!(n.flags & kDirty)) return becameStale(slot, n);
    if (n.firstWatch >= 0) tellWatchers(n);
  }
  // An ancestor's pose changed.
  void ancestorChanged(int slot) {
    Node& n = nodes_[static_cast<std::size_t>(slot)];
    if (!(n.flags & kDirty)) becameStale(slot, n);
  }
  void becameStale(int slot, Node& n);
  void tellWatchers(const Node& n);
  void setParent(int slot, int parent) { nodes_[static_cast<std::size_t>(slot)].parent = parent; }
  void resolve(int slot);
  // Copies a slot's pose, watches and dirty state into another store; returns the new slot.
  int moveSlotTo(int slot, TransformStore& to);

  std::vector<Node> nodes_;
  std::vector<World> world_;
  std::vector<Watch> watches_;
  std::vector<int> freeWatches_;
  std::vector<int> free_;
  std::vector<int> listed_;
  int live_ = 0;
  bool orphaned_ = false;
};

}  // namespace engine
