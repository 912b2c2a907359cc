#pragma once
// The scene: owner of scene objects and the frame loop.
//
// One frame (step), in this order:
//   1. input is read for the frame (the frameStarted hook: back ends and scripted input)
//   2. start() for every component enabled since the last frame
//   3. physics steps: as many fixed steps as the accumulated scaled time allows (at most
//      maximumDeltaTime per frame); in each, game time is the step's time, every
//      fixedUpdate() runs, the transform store is brought up to date, then the
//      physicsStepped hook syncs the query world
//   4. update() for every enabled component, in creation order
//   5. timed sequences waiting for a frame, for seconds or for a condition resume
//   6. lateUpdate()
//   7. the transform store is brought up to date, then drawing (the render hook;
//      nothing subscribes headless)
//   8. timed sequences waiting for the end of the frame resume
//   9. deferred and due delayed destructions happen; freed memory is reclaimed
// Components added during a frame start updating in the next one. Per-frame walks never
// allocate in steady state.
//
// Dispatch: fixedUpdate(), update() and lateUpdate() each walk a list of their own that
// holds only the components whose class overrides that callback (see frameCallbacksOf in
// component.h), in creation order; a component with none of them costs the frame nothing.
//
// Faults: an exception escaping start(), fixedUpdate(), update() or lateUpdate() stays with
// its component. The frame catches it at that call, logs one error naming the object, the
// component and the message, disables the component (its onDisable runs) and goes on with
// the rest of the scene. Re-enabling the component is the owner's decision.
//
// Transforms: the scene owns the TransformStore holding its transforms' poses (see
// transform_store.h); Transform is a handle into it. The two flushes above are the fixed
// points where world values are computed top-down; reads between them resolve on demand.
// The store's change record (a bit per slot for each consumer) is how the physics and
// render worlds and the swarm learn what moved.
//
// Scene-wide state lives in the scene, never in a static: the modules above the core keep
// theirs as subsystems of the scene (the physics and render worlds, the audio world, the
// canvas registry, the input state, the timed sequence scheduler, the SDK stand-ins of a
// run). One instance of each type per scene, made on first use (or handed in with
// provide()), destroyed with the scene after its objects, in reverse order of making.
// Scene::current() is per thread, so scenes on different threads never meet.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/core/transform_store.h"

namespace engine {

class Component;
class GameObject;

// Where the last frame's time went, in milliseconds of real (steady clock) time.
struct FrameStats {
  double physicsMs = 0;
  double updateMs = 0;  // update, timed sequences, late update
  double renderMs = 0;
  int physicsSteps = 0;
};
class Transform;
class InputState;

// Takes the objects a scene recycled (see Scene::recycle), with the tag given with each
// (nullptr when the tag was destroyed meanwhile).
class Recycler {
 public:
  virtual void recycled(GameObject& object, Object* tag) = 0;

 protected:
  ~Recycler() = default;
};

namespace detail {
int nextSubsystemId();
// A small dense id per subsystem type, given on first use.
template <typename T>
int subsystemId() {
  static const int id = nextSubsystemId();
  return id;
}
}  // namespace detail

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene the static services (Time, Input, destruction, finds) talk to: of this
  // thread, the most recently constructed live scene, unless another is made current.
  static Scene* current();
  void makeCurrent();

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  InputState& input() { return *input_; }
  // The poses of the scene's transforms (see transform_store.h).
  TransformStore& transforms() { return *transforms_; }

  // The scene's subsystem of type T, made on first use (T(Scene&) or T()): the one way to
  // reach the physics, render and audio worlds and the other scene-wide services.
  template <typename T>
  T& subsystem();
  // The subsystem of type T, or nullptr while none was made or provided; it never makes
  // one, so it serves const scenes and callers that only ask whether one exists. A
  // subsystem is a service the scene holds, not part of its value: a const scene hands it
  // out mutable (drawing a const scene brings the render world's matrices up to date).
  template <typename T>
  T* findSubsystem() const;
  // Hands in a subsystem the caller owns and keeps alive longer than the scene (a run's
  // SDK stand-ins); replaces an earlier one of the same type.
  template <typename T>
  void provide(T& instance);

  // A new, active, empty object (with its Transform) under parent, or at the root.
  GameObject* createObject(std::string name = "GameObject", Transform* parent = nullptr);

  // Runs one frame: frameTime of scaled-before-scaling time (multiplied by the time scale)
  // and realFrameTime of unscaled time.
  void step(double frameTime, double realFrameTime);
  void step(double frameTime) { step(frameTime, frameTime); }
  // Runs the physics steps of a frame part on their own (used by step()).
  void runPhysics(double scaledDelta);
  bool running() const { return running_; }
  const FrameStats& stats() const { return stats_; }

  // Destruction: deferred to the end of the frame, or after a delay in game seconds.
  void destroy(Object* object, double delaySeconds = 0);
  // Immediate destruction: callbacks run now and handles test false at once; memory is
  // reclaimed at the end of the frame so raw pointers held on the stack stay valid.
  void destroyImmediate(Object* object);
  // Recycling: at the end of the frame, where destroy() would destroy the object, its life
  // ends as destruction ends it (onDisable, routines stopped, onDestroy, and every handle to
  // the objects and components of its subtree tests false), but their memory stays: each
  // starts a new identity (renewIdentity), not yet awoken, and the subtree waits inactive
  // where it is until `to` takes it. Cloner::reuse makes it a new copy of a template. An
  // object destroyed before the end of the frame is not recycled.
  void recycle(GameObject* object, Recycler& to, Object* tag = nullptr);
  // Destroys every child of parent: at the end of the frame while the frame loop runs, at
  // once otherwise (authoring tools and set-up before the first frame).
  void destroyChildren(Transform& parent);

  const std::vector<GameObject*>& roots() const { return roots_; }

  // Depth-first search over every root (creation order) for a component of type T.
  template <typename T>
  T* findObjectOfType(bool includeInactive = false) const;
  template <typename T>
  void findObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;
  GameObject* find(std::string_view name) const;

  // Application notifications, delivered to components.
  void notifyPause(bool paused);
  void notifyFocus(bool focused);
  void quit();
  bool quitting() const { return quitting_; }

  // Hooks for the layers below the game: input back ends and scripted input, the query
  // world sync after each physics step, drawing.
  Event<> frameStarted;
  Event<> physicsStepped;
  Event<> render;

  // Timed sequences (see routine.h); used through Component::startRoutine.
  RoutineId startRoutine(Component* owner, Routine routine) { return routines_->start(owner, std::move(routine)); }
  void stopRoutine(RoutineId id) { routines_->stop(id); }
  void stopRoutinesOf(Component* owner) { routines_->stopAllOf(owner); }
  int runningRoutineCount() const { return routines_->runningCount(); }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class Cloner;

  struct DelayedDestroy {
    Ref<Object> object;
    double at;
  };
  struct PendingRecycle {
    Ref<GameObject> object;
    Recycler* to;
    Ref<Object> tag;
  };

  void awakenComponent(Component* c);
  void deactivateComponent(Component* c);
  void enableComponent(Component* c);
  void disableComponent(Component* c);
  void registerComponent(Component* c);
  void unregisterComponent(Component* c);
  // Copies the component's started-and-enabled state into its callback entries.
  void markCallable(const Component* c);
  void queueStart(Component* c);
  void runStarts();
  // Calls each listed component's callback, under the fault policy above.
  template <typename Call>
  void dispatch(FrameCallback list, const char* callback, Call call);
  void fault(Component* c, const char* callback, const char* message);
  void runDestructions();
  void reclaim();
  void compactComponents();
  void destroyObjectNow(Object* object);
  void destroyGameObject(GameObject* go);
  // The destruction callbacks of the subtree listed in dyingObjects_[first, last).
  void endLives(std::size_t first, std::size_t last);
  void recycleNow(GameObject* go);
  void destroyComponent(Component* c);

  struct SubsystemSlot {
    void* instance = nullptr;
    void (*destroy)(void*) = nullptr;  // null for provided ones
  };
  void* addSubsystem(int id, void* instance, void (*destroy)(void*));
  void destroySubsystems();

  TransformStore* transforms_;  // frees itself after the scene's last transform
  Clock clock_;
  FrameStats stats_;
  std::vector<SubsystemSlot> subsystems_;  // by subsystem id
  std::vector<int> subsystemOrder_;        // ids in the order they were made
  InputState* input_ = nullptr;
  RoutineScheduler* routines_ = nullptr;
  std::vector<GameObject*> roots_;
  // Every awoken component (notifications), and one list per frame callback of those
  // whose class overrides it; creation order, destroyed entries become null.
  std::vector<Component*> components_;
  // A callback list's entry: the component and whether it is called (started and
  // enabled), so that the walk reads only the components it calls.
  struct CallbackEntry {
    Component* component = nullptr;
    bool callable = false;
  };
  std::vector<CallbackEntry> callbackLists_[kFrameCallbackCount];
  bool componentHoles_ = false;
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<Ref<Object>> deferred_;
  std::vector<DelayedDestroy> delayed_;
  std::vector<PendingRecycle> recycles_;
  // Subtrees whose lives are ending, one range each (a callback may end others meanwhile).
  std::vector<GameObject*> dyingObjects_;
  std::vector<GameObject*> graveyardObjects_;
  std::vector<std::unique_ptr<Component>> graveyardComponents_;
  double accumulator_ = 0;
  bool running_ = false;
  bool quitting_ = false;
  bool tearingDown_ = false;
};

}  // namespace engine

#include "engine/core/game_object.h"

namespace engine {

template <typename T>
T& Scene::subsystem() {
  if (T* found = findSubsystem<T>()) return *found;
  T* made;
  if constexpr (std::is_constructible_v<T, Scene&>)
    made = new T(*this);
  else
    made = new T();
  return *static_cast<T*>(addSubsystem(detail::subsystemId<T>(), made, [](void* p) { delete static_cast<T*>(p); }));
}

template <typename T>
T* Scene::findSubsystem() const {
  const auto id = static_cast<std::size_t>(detail::subsystemId<T>());
  return id < subsystems_.size() ? static_cast<T*>(subsystems_[id].instance) : nullptr;
}

template <typename T>
void Scene::provide(T& instance) {
  addSubsystem(detail::subsystemId<T>(), &instance, nullptr);
}

template <typename T>
T* Scene::findObjectOfType(bool includeInactive) const {
  for (GameObject* root : roots_)
    if (root->alive())
      if (T* t = root->getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <typename T>
void Scene::findObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
  for (GameObject* root : roots_)
    if (root->alive()) root->getComponentsInChildren<T>(out, includeInactive);
}

}  // namespace engine
