#pragma once
// Base of every component a scene is meant to hold exactly one of, reached from anywhere
// through Instance(). T is the deriving component class itself; each T has its own slot.
//
// The first instance created wins: a later one logs a warning and is not registered, but
// still runs its own AwakeInstance. Nothing clears the slot when the registered instance
// is destroyed: its handle then tests false, and the next instance created takes over.

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "toolkit/singletons/qualified_type_name.h"

namespace VORN::OndraToolkit {

template <typename T>
class UniqueInstance : public engine::Component {
 public:
  // The stored instance, exactly as stored: absent before any registration, and a handle
  // that tests false once the registered instance is destroyed. Test it before use.
  static engine::Ref<T> Instance() { return instance; }

  // Registration. Derived classes do their creation work in AwakeInstance instead.
  void awake() final {
    if (instance)
      engine::logWarning("There is more than one instance of type " + qualifiedTypeName<T>());
    else
      instance = static_cast<T*>(this);
    AwakeInstance();
  }

 protected:
  // Called at the end of registration on every new instance, duplicates included.
  virtual void AwakeInstance() {}

  static inline thread_local engine::Ref<T> instance;  // per thread, like Scene::current()
};

}  // namespace VORN::OndraToolkit
