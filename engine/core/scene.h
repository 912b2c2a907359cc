#pragma once
// The scene: owner of scene objects and the frame loop.
//
// One frame (step), in this order:
//   1. input is read for the frame (the frameStarted hook: back ends and scripted input)
//   2. start() for every component enabled since the last frame
//   3. physics steps: as many fixed steps as the accumulated scaled time allows (at most
//      maximumDeltaTime per frame); in each, game time is the step's time, every
//      fixedUpdate() runs, then the physicsStepped hook syncs the query world
//   4. update() for every enabled component, in creation order
//   5. timed sequences waiting for a frame, for seconds or for a condition resume
//   6. lateUpdate()
//   7. drawing (the render hook; nothing subscribes headless)
//   8. timed sequences waiting for the end of the frame resume
//   9. deferred and due delayed destructions happen; freed memory is reclaimed
// Components added during a frame start updating in the next one. Per-frame walks never
// allocate in steady state.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"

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

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene the static services (Time, Input, destruction, finds) talk to. The most
  // recently constructed live scene, unless another is made current.
  static Scene* current();
  void makeCurrent();

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  InputState& input() { return *input_; }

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
  RoutineId startRoutine(Component* owner, Routine routine);
  void stopRoutine(RoutineId id);
  void stopRoutinesOf(Component* owner);
  int runningRoutineCount() const;

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class Cloner;

  struct RoutineEntry {
    RoutineId id;
    Routine::Handle handle;
    Component* owner;
    double wakeAt;
    long frame;  // frame in which the current wait began
    bool running;
    bool stopped;
  };
  struct DelayedDestroy {
    Ref<Object> object;
    double at;
  };

  void awakenComponent(Component* c);
  void deactivateComponent(Component* c);
  void enableComponent(Component* c);
  void disableComponent(Component* c);
  void registerComponent(Component* c);
  void unregisterComponent(Component* c);
  void queueStart(Component* c);
  void runStarts();
  void tickRoutines(bool endOfFrame);
  void resume(RoutineEntry& entry);
  void prepareWait(RoutineEntry& entry);
  void compactRoutines();
  void runDestructions();
  void reclaim();
  void compactComponents();
  void destroyObjectNow(Object* object);
  void destroyGameObject(GameObject* go);
  void destroyComponent(Component* c);

  Clock clock_;
  FrameStats stats_;
  std::unique_ptr<InputState> input_;
  std::vector<GameObject*> roots_;
  std::vector<Component*> components_;  // update order; destroyed entries become null
  int componentHoles_ = 0;
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<RoutineEntry> routines_;
  bool routinesRemoved_ = false;
  RoutineId nextRoutineId_ = 1;
  std::vector<Ref<Object>> deferred_;
  std::vector<DelayedDestroy> delayed_;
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
