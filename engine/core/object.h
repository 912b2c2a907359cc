#pragma once
// Objects and liveness.
//
// Every engine object (scene objects, components, assets) has a unique integer id and a
// name, and sits in a slot of a process-wide table. References between objects are Ref<T>
// handles holding a slot index and the slot's generation: once the object is destroyed the
// generation moves on and every handle to it tests false. Handles never dangle. An object
// whose memory is reused for a new one (a recycled scene object, see Scene::recycle) takes
// a new id and generation in place: the handles to its earlier life test false as well.

#include <cstdint>
#include <string>
#include <type_traits>

namespace engine {

struct TypeInfo;

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Unique per object for the life of the process; never reused.
  int instanceId() const { return id_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // Reflection type of the object's dynamic type, nullptr when it is not registered
  // (defined with the registry in reflection.cpp).
  const TypeInfo* typeInfo() const;

  std::uint32_t slot() const { return slot_; }
  std::uint32_t generation() const { return generation_; }

  // True while the object has not been destroyed (destruction marks it first).
  bool alive() const { return !destroyed_; }

 protected:
  friend class Scene;
  friend void markDestroyed(Object*);
  friend void renewIdentity(Object*);
  bool destroyed_ = false;
  bool dying_ = false;  // destruction callbacks are running; handles still resolve

 private:
  int id_;
  std::string name_;
  std::uint32_t slot_;
  std::uint32_t generation_;
};

// Marks an object destroyed: its handles test false from now on, though the memory stays
// until the owner frees it.
void markDestroyed(Object* object);

// Starts a new life for a live object in its own memory: a new id and a new generation in
// the same slot, so every handle taken before tests false and handles taken from now on
// resolve to it.
void renewIdentity(Object* object);

// Looks a live object up by slot and generation; nullptr when destroyed or freed.
Object* resolveSlot(std::uint32_t slot, std::uint32_t generation);

// A reference that is unset or destroyed counts as absent.
template <typename T>
class Ref {
 public:
  using element_type = T;
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) { assign(object); }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    assign(other.get());
  }

  T* get() const {
    if (generation_ == 0) return nullptr;
    Object* object = resolveSlot(slot_, generation_);
    return object ? static_cast<T*>(static_cast<Object*>(object)) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  // Equality by identity of the referenced object (two absent references are equal).
  template <typename U>
  bool operator==(const Ref<U>& other) const {
    return get() == static_cast<const void*>(other.get()) || (get() == nullptr && other.get() == nullptr);
  }
  bool operator==(const T* other) const { return get() == other; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

  void reset() { slot_ = generation_ = 0; }

 private:
  void assign(T* object) {
    if (!object) return reset();
    const Object* base = object;
    slot_ = base->slot();
    generation_ = base->generation();
  }
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

// Static-cast helper for handles that are known to hold a derived type.
template <typename To, typename From>
Ref<To> refCast(const Ref<From>& from) {
  return Ref<To>(dynamic_cast<To*>(from.get()));
}

}  // namespace engine
