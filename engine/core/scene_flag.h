#pragma once
// A switch each scene keeps for itself, read and written through one static name, as in
// `Physics::autoSyncTransforms = false`: the name talks to the current scene (Scene::current(),
// per thread), so runs on different threads never share it. Every scene starts with the
// default; with no current scene reads give the default and writes go nowhere.

#include "engine/core/scene.h"

namespace engine {

// Tag tells two switches with the same default apart.
template <typename Tag, bool Default>
class SceneFlag {
 public:
  SceneFlag& operator=(bool on) {
    if (Scene* scene = Scene::current()) set(*scene, on);
    return *this;
  }
  operator bool() const {
    const Scene* scene = Scene::current();
    return scene ? of(*scene) : Default;
  }

  static void set(Scene& scene, bool on) { scene.subsystem<Value>().on = on; }
  static bool of(const Scene& scene) {
    const Value* value = scene.findSubsystem<Value>();
    return value ? value->on : Default;
  }

 private:
  struct Value {
    bool on = Default;
  };
};

}  // namespace engine
