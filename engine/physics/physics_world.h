#pragma once
// The query world of one scene (a subsystem of it): the world shapes of the scene's
// colliders, and the queries on them.
//
// A collider is in the world while it is enabled on an active object; from the moment it
// is disabled, deactivated or destroyed it is never found. At each sync the world copies
// every changed collider's world shape and layer: after each physics step's fixedUpdates
// (through the scene's physicsStepped hook) and on syncTransforms(). Nothing is polled:
// the sync takes the slots of the scene store's change record (the physics channel; see
// transform_store.h) and finds the colliders on each through a per-slot chain, and a
// collider's setters list it as edited (a setter that changes nothing is not heard). Only
// those colliders are recomputed, from dense tables by slot: what the sync reads (centre,
// sphere radius, layer, store slot), what queries read (world sphere, layer), and the cold
// rest. A sphere on a root object takes the fast path, from the tables and its store slot
// alone, while the slot keeps the stamp it had when the sphere was last placed in full (the
// store changes it with the slot's owner, parent or scale). A collider whose transform is in another store (its object
// moved under another scene's) is refreshed at every sync. Queries see the shapes as of the last sync; a collider that
// joined since is seen as it is at the query. The static facade (physics.h) adds automatic synchronisation on top.
//
// Results come in no particular order; a full buffer drops further results. Nothing here
// allocates in steady state.

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/transform_store.h"
#include "engine/physics/shape.h"
#include "engine/physics/uniform_grid.h"

namespace engine {

class Collider;
class Scene;
struct SphereSweep;

struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0.0f};   // first touching point on the collider
  glm::vec3 normal{0.0f};  // the collider's surface normal there
  float distance = 0.0f;   // how far the cast travelled; 0 for a start overlap
};

class PhysicsWorld {
 public:
  // Made by the scene (Scene::subsystem); syncs after each of its physics steps.
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void syncTransforms();

  // Colliders sharing a point with the sphere (touching counts).
  int overlapSphere(const glm::vec3& center, float radius, Collider** results, int capacity, std::uint32_t layerMask);
  // Colliders the sphere touches moving from `origin` along `direction` (normalised here)
  // for at most `maxDistance` (infinity allowed), each at its first contact. A collider
  // already overlapping the sphere at the origin is a hit at distance 0; a zero direction
  // finds only those.
  int sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance, RaycastHit* hits,
                 int capacity, std::uint32_t layerMask);
  // The nearest collider along the ray (a collider holding the origin at distance 0).
  bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
               std::uint32_t layerMask);

  int colliderCount() const { return count_; }

 private:
  friend class Collider;
  // What queries read of each collider is its item in the grid: a sphere collider's world
  // sphere is its box there (centre and radius), any other kind's shape is in shapes_;
  // the item's tag holds the layer (as of the last sync) and whether it is a sphere.
  static constexpr std::uint32_t kLayerBits = 31;
  static constexpr std::uint32_t kSphereTag = 32;
  // What the sync reads of each collider: its fields as its setters left them (taken at
  // once; the layer reaches queries at the sync), and where its transform is. The centre
  // and the layer, read more rarely, are in fields_.
  struct Body {
    float radius = 0.0f;       // spheres only
    float worldRadius = 0.0f;  // a sphere's, as its box in the grid has it
    int storeSlot = -1;        // its transform's slot in store_, or -1 for another store
    int nextOnSlot = -1;       // the next collider on the same store slot
    std::uint32_t stamp = 0;   // the store slot's stamp while the fast path holds, else 0
    ShapeKind kind = ShapeKind::Sphere;
    bool centred = true;  // centre at the origin of the object
    bool edited = false;  // listed in edited_
  };
  struct Fields {
    glm::vec3 center{0.0f};
    std::uint32_t tag = 0;  // for the grid, once synced
  };

  void add(Collider* collider);
  void remove(Collider* collider);
  // A setter of the collider at the slot ran: its fields are taken now, its shape at the
  // next sync.
  void edited(int slot);
  void readFields(int slot);
  // Puts the slot on the chain of its transform's store slot (or on the foreign list).
  void link(int slot);
  void unlink(int slot);
  void relink(int slot);
  // Reads the colliders that joined since the last sync as they are now.
  void refreshJoined();
  void syncSlot(int slot);
  // A collider to refresh and the slot in store_ it is linked on (-1: another store).
  struct Moved {
    int slot;
    int storeSlot;
  };
  // Recomputes the slot's world shape and moves it in the grid.
  void refresh(Moved moved, UniformGrid::Mover& mover);
  bool moveRootSphere(Moved moved, UniformGrid::Mover& mover);
  void refreshShape(int slot);
  void placeSphere(int slot, const SphereShape& sphere);
  SphereShape sphereOf(int slot) const {
    const UniformGrid::Box& box = grid_.box(slot);
    return {box.center, box.half.x};
  }
  // Calls onHit(collider, contact) for every collider the sweep touches, until it returns false.
  template <typename OnHit>
  void sweep(const glm::vec3& origin, const glm::vec3& direction, float radius, float maxDistance,
             std::uint32_t layerMask, OnHit&& onHit);

  // One slot per member collider, kept for its stay (the grid's items are slots); free
  // slots have no collider and are reused. The tables are by slot, split by who reads them.
  std::vector<Body> bodies_;             // the sync
  std::vector<Fields> fields_;           // the sync, for edits and off-centre colliders
  std::vector<Collider*> colliders_;     // results
  std::vector<const Transform*> poses_;  // finding a transform again after it moved slot
  std::vector<Shape> shapes_;            // colliders other than spheres
  std::vector<int> freeSlots_;
  std::vector<int> joined_;       // slots that joined since the last sync
  std::vector<int> edited_;       // slots whose fields were set since the last sync
  std::vector<Moved> moved_;      // during a sync, changed colliders for the general path (sized ahead)
  std::vector<int> foreign_;      // slots whose transform is in another store
  std::vector<int> firstOnSlot_;  // by store slot: the first collider slot on it, or -1
  TransformStore& store_;
  int count_ = 0;
  UniformGrid grid_;
  Scene& scene_;
  int stepped_ = 0;  // the scene's physicsStepped subscription
};

}  // namespace engine
