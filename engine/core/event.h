#pragma once
// Events: listeners invoked in subscription order. Authored listeners (bound in content to
// a named operation of a component, see reflection.h) run first, then code listeners.
//
// Subscribing or unsubscribing during an invoke is safe: a listener added during an invoke
// first runs at the next invoke; a listener removed during an invoke is not called after
// its removal. Invoking never allocates.

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/object.h"

namespace engine {

struct OperationInfo;

// A constant argument written with an authored listener; monostate means "pass the
// event's own argument" (or nothing).
using AuthoredArg = std::variant<std::monostate, bool, long long, double, std::string>;

struct AuthoredCall {
  Ref<Object> target;
  const OperationInfo* operation = nullptr;
  AuthoredArg argument;
};

// Calls one authored listener; a destroyed target is skipped.
void invokeAuthoredCall(const AuthoredCall& call, const AuthoredArg& eventArgument);

using Subscription = int;

template <typename... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  Subscription subscribe(Listener listener) {
    entries_.push_back({nextId_, std::move(listener)});
    return nextId_++;
  }
  void unsubscribe(Subscription id) {
    for (auto& e : entries_)
      if (e.id == id) {
        e.id = 0;
        removed_ = true;
      }
    compact();
  }
  void clear() {
    for (auto& e : entries_) e.id = 0;
    removed_ = true;
    authored.clear();
    compact();
  }
  bool hasListeners() const {
    if (!authored.empty()) return true;
    for (auto& e : entries_)
      if (e.id != 0) return true;
    return false;
  }

  void invoke(Args... args) {
    for (const AuthoredCall& call : authored) invokeAuthoredCall(call, toArg(args...));
    ++depth_;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (entries_[i].id == 0 || !entries_[i].listener) continue;
      // Hold the listener while it runs: it may subscribe others, which can move the list.
      // A nested invoke of this event skips the listener that is running.
      Listener running = std::move(entries_[i].listener);
      running(args...);
      if (!entries_[i].listener) entries_[i].listener = std::move(running);
    }
    --depth_;
    compact();
  }
  // Invokes only when somebody listens (same result, states the intent at the call site).
  void invokeIfAny(Args... args) {
    if (hasListeners()) invoke(args...);
  }

  std::vector<AuthoredCall> authored;

 private:
  struct Entry {
    Subscription id;
    Listener listener;
  };

  static AuthoredArg toArg() { return {}; }
  template <typename A>
  static AuthoredArg toArg(const A& a) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>)
      return AuthoredArg(a);
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>)
      return AuthoredArg(static_cast<long long>(a));
    else if constexpr (std::is_floating_point_v<D>)
      return AuthoredArg(static_cast<double>(a));
    else if constexpr (std::is_convertible_v<D, std::string>)
      return AuthoredArg(std::string(a));
    else
      return {};
  }
  template <typename A, typename B, typename... Rest>
  static AuthoredArg toArg(const A&, const B&, const Rest&...) {
    return {};
  }

  void compact() {
    if (depth_ > 0 || !removed_) return;
    std::erase_if(entries_, [](const Entry& e) { return e.id == 0; });
    removed_ = false;
  }

  std::vector<Entry> entries_;
  Subscription nextId_ = 1;
  int depth_ = 0;
  bool removed_ = false;
};

}  // namespace engine
