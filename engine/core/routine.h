#pragma once
// Timed sequences: C++20 coroutines started on a component and ticked by the scene.
//
//   engine::Routine blink(Light* l) {
//     co_await engine::waitSeconds(0.5);   // game time, frozen at time scale 0
//     co_await engine::nextFrame();
//     co_await engine::waitRealSeconds(1); // unscaled real time
//     co_await engine::endOfFrame();       // after drawing, before deferred destruction
//   }
//   component->startRoutine(blink(light));
//
// A routine runs at once up to its first wait. Frame and second waits resume in the frame
// loop after update(); end-of-frame waits after drawing. Waits always last at least until
// the next frame (a wait of zero seconds resumes next frame), except end-of-frame waits
// started before the end of the current frame. Pass arguments by value: a routine outlives
// the call that made it.

#include "engine/compat/coroutine.h"
#include <functional>
#include <utility>
#include <vector>

namespace engine {

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, EndOfFrame, Until };

using RoutineId = int;

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double seconds = 0;
    std::function<bool()> until;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

 private:
  Handle handle_;
};

struct RoutineWait {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> until;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    h.promise().wait = kind;
    h.promise().seconds = seconds;
    h.promise().until = std::move(until);
  }
  void await_resume() const noexcept {}
};

inline RoutineWait waitSeconds(double s) { return {WaitKind::GameSeconds, s, {}}; }
inline RoutineWait waitRealSeconds(double s) { return {WaitKind::RealSeconds, s, {}}; }
inline RoutineWait nextFrame() { return {WaitKind::NextFrame, 0, {}}; }
inline RoutineWait endOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
// Resumes in the first frame loop pass where the predicate holds (checked once per frame).
inline RoutineWait waitUntil(std::function<bool()> predicate) { return {WaitKind::Until, 0, std::move(predicate)}; }

class Component;
class Scene;
struct Clock;

// The timed sequences of one scene (a subsystem of it): started on a component, resumed by
// the frame loop through tick(), stopped with their owner.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(Scene& scene);
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineId start(Component* owner, Routine routine);
  void stop(RoutineId id);
  void stopAllOf(Component* owner);
  int runningCount() const;
  // Resumes the routines that are due: frame, second and condition waits, or with
  // endOfFrame the end-of-frame waits.
  void tick(bool endOfFrame);
  // Forgets finished and stopped routines (end of frame).
  void compact();

 private:
  struct Entry {
    RoutineId id;
    Routine::Handle handle;
    Component* owner;
    double wakeAt;
    long frame;  // frame in which the current wait began
    bool running;
    bool stopped;
  };
  void resume(std::size_t index);
  void prepareWait(Entry& entry);
  void finish(Entry& entry);

  const Clock& clock_;
  std::vector<Entry> entries_;
  bool removed_ = false;
  RoutineId nextId_ = 1;
};

}  // namespace engine
