#pragma once
// The code listeners a component added to other objects' events, removed together when the
// component goes. Each entry remembers the object owning the event: when that object
// is already gone, there is nothing left to unsubscribe from.

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {

class EventSubscriptions {
 public:
  EventSubscriptions() = default;
  EventSubscriptions(const EventSubscriptions&) = delete;
  EventSubscriptions& operator=(const EventSubscriptions&) = delete;

  // Subscribes listener to event, a member (or part of a member) of owner.
  template <typename... Args>
  void Add(Object& owner, Event<Args...>& event, typename Event<Args...>::Listener listener) {
    const Subscription id = event.subscribe(std::move(listener));
    removers_.push_back([owner = Ref<Object>(&owner), event = &event, id] {
      if (owner) event->unsubscribe(id);
    });
  }

  void Clear() {
    for (const auto& remove : removers_) remove();
    removers_.clear();
  }

 private:
  std::vector<std::function<void()>> removers_;
};

}  // namespace engine
