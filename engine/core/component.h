#pragma once
// Components: behaviour attached to a scene object, driven by the frame loop.
//
// Callbacks, each with its precondition:
//   awake()            once, the first time the object is active in the hierarchy
//                      (at once for a component added to, or instantiated as, an active object)
//   onEnable()         each time the component becomes enabled and its object active
//   start()            once, before the first update(), in the frame after it was enabled
//   fixedUpdate()      each physics step, for started, enabled components of active objects
//   update()           each frame, same condition, in creation order
//   lateUpdate()       each frame after every update() and the timed sequences
//   onDisable()        each time the component stops being enabled-and-active, and
//                      before destruction
//   onDestroy()        once, when destroyed, for components that were awoken
//   onApplicationPause(paused), onApplicationFocus(focused), onApplicationQuit()
//                      to enabled-and-active components (pause and focus) or all awoken
//                      components (quit)

#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class Scene;

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  Scene* scene() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Component searches, forwarded to the object (see GameObject).
  template <typename T>
  T* getComponent() const;
  template <typename T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  T* getComponentInParent(bool includeInactive = false) const;
  template <typename T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

  // Timed sequences owned by this component: they run until done, until stopped, or until
  // the object is deactivated or destroyed. The sequence runs at once up to its first wait.
  RoutineId startRoutine(Routine routine);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onApplicationPause(bool) {}
  virtual void onApplicationFocus(bool) {}
  virtual void onApplicationQuit() {}

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Scene;
  friend class ContentLibrary;
  friend class Cloner;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledState_ = false;  // onEnable delivered and not yet matched by onDisable
  bool startQueued_ = false;
  int sceneIndex_ = -1;  // position in the scene's update list
  int routineCount_ = 0;
};

}  // namespace engine
