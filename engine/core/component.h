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
//
// The frame calls fixedUpdate(), update() and lateUpdate() only on components whose class
// overrides them: which ones is read once per class, at compile time, when a component is
// made through addComponent<T>() or the reflection registry (see frameCallbacksOf). A
// component made any other way gets all three, which is correct, only slower.

#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Component;

// The per-frame callbacks, as list indices and as bits of a component's mask.
enum FrameCallback : std::uint8_t { kFixedUpdate = 0, kUpdate = 1, kLateUpdate = 2, kFrameCallbackCount = 3 };
inline constexpr std::uint8_t kAllFrameCallbacks = 0b111;

namespace detail {
// True when T inherits the callback from Component itself: the member pointer then has
// Component's type. An override anywhere below Component (or one that cannot be named
// here, being private) counts as overridden.
template <typename T>
concept InheritsFixedUpdate = requires {
  requires std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>;
};
template <typename T>
concept InheritsUpdate = requires {
  requires std::is_same_v<decltype(&T::update), void (Component::*)()>;
};
template <typename T>
concept InheritsLateUpdate = requires {
  requires std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>;
};
}  // namespace detail

// The mask of frame callbacks class T overrides.
template <typename T>
constexpr std::uint8_t frameCallbacksOf() {
  return static_cast<std::uint8_t>((detail::InheritsFixedUpdate<T> ? 0 : 1 << kFixedUpdate) |
                                   (detail::InheritsUpdate<T> ? 0 : 1 << kUpdate) |
                                   (detail::InheritsLateUpdate<T> ? 0 : 1 << kLateUpdate));
}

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

  // Which frame callbacks the frame calls on this component (bits of FrameCallback).
  std::uint8_t frameCallbacks() const { return frameCallbacks_; }
  // Records the overrides of class T when T is the component's own class (a pointer to a
  // base says nothing of the class below it); for the places that make components.
  template <typename T>
  static T* withFrameCallbacks(T* component) {
    if constexpr (std::is_base_of_v<Component, T>)
      if (component && typeid(*component) == typeid(T)) component->frameCallbacks_ = frameCallbacksOf<T>();
    return component;
  }

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Scene;
  friend class ContentLibrary;
  friend class Cloner;
  friend class RoutineScheduler;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledState_ = false;  // onEnable delivered and not yet matched by onDisable
  bool startQueued_ = false;
  std::uint8_t frameCallbacks_ = kAllFrameCallbacks;
  int sceneIndex_ = -1;                                    // position in the scene's component list
  int callbackIndex_[kFrameCallbackCount] = {-1, -1, -1};  // positions in its callback lists
  int routineCount_ = 0;
};

}  // namespace engine
