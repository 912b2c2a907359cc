/*
 * Runs coroutines as timed sequences from a flat list of entries. After each suspension, resume
 * reads the wait left in the promise and either finishes the entry or records when the wait began;
 * tick then resumes those that are due. Finished entries stay in the list, marked stopped, until
 * compact erases them, so indexes hold during a pass.
 */
#include "engine/core/routine.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
  // The exception ends here instead of reaching the frame loop; the coroutine then arrives at its
  // final suspend and resume finishes it.
  logError("Unhandled exception in a timed sequence");
  wait = WaitKind::None;
}

RoutineScheduler::RoutineScheduler(Scene& scene) : clock_(scene.clock()) { entries_.reserve(64); }

RoutineScheduler::~RoutineScheduler() {
  for (Entry& e : entries_)
    if (e.handle) e.handle.destroy();
}

RoutineId RoutineScheduler::start(Component* owner, Routine routine) {
  // 0 means nothing was started, as real ids begin at 1.
  if (!routine.valid()) return 0;
  const RoutineId id = nextId_++;
  entries_.push_back({id, routine.release(), owner, 0, clock_.frameCount, false, false});
  ++owner->routineCount_;
  resume(entries_.size() - 1);
  return id;
}

void RoutineScheduler::resume(std::size_t index) {
  // The routine may start other routines (appending to the list), so find the entry again
  // by index afterwards instead of holding a reference across the call.
  const RoutineId id = entries_[index].id;
  Routine::Handle h = entries_[index].handle;
  entries_[index].running = true;
  h.resume();
  Entry& e = entries_[index];
  e.running = false;
  if (e.id != id) return;
  if (h.done() || e.stopped || h.promise().wait == WaitKind::None) return finish(e);
  prepareWait(e);
}

void RoutineScheduler::finish(Entry& e) {
  e.stopped = true;
  e.handle.destroy();
  e.handle = {};
  --e.owner->routineCount_;
  removed_ = true;
}

void RoutineScheduler::prepareWait(Entry& e) {
  auto& p = e.handle.promise();
  // A zero-second wait begun in frame 10 has already reached wakeAt, but this stamp holds it back
  // until frame 11.
  e.frame = clock_.frameCount;
  if (p.wait == WaitKind::GameSeconds) e.wakeAt = clock_.time + p.seconds;
  if (p.wait == WaitKind::RealSeconds) e.wakeAt = clock_.unscaledTime + p.seconds;
}

void RoutineScheduler::tick(bool endOfFrame) {
  // Fixed up front: routines started during this pass have already run to their first wait and are
  // left for the next one.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = entries_[i];
    if (!e.handle || e.stopped || e.running) continue;
    auto& p = e.handle.promise();
    const bool later = clock_.frameCount > e.frame;
    bool due = false;
    switch (p.wait) {
      case WaitKind::EndOfFrame:
        due = endOfFrame;
        break;
      case WaitKind::NextFrame:
        due = !endOfFrame && later;
        break;
      case WaitKind::GameSeconds:
        due = !endOfFrame && later && clock_.time + 1e-9 >= e.wakeAt;
        break;
      case WaitKind::RealSeconds:
        due = !endOfFrame && later && clock_.unscaledTime + 1e-9 >= e.wakeAt;
        break;
      case WaitKind::Until:
        due = !endOfFrame && later && p.until && p.until();
        break;
      case WaitKind::None:
        break;
    }
    if (due) resume(i);
  }
}

void RoutineScheduler::stop(RoutineId id) {
  for (Entry& e : entries_) {
    if (e.id != id || e.stopped) continue;
    // A routine stopped from within its own code is still executing, so its frame cannot be
    // destroyed yet.
    if (e.running) {
      e.stopped = true;  // destroyed when it next suspends
      return;
    }
    return finish(e);
  }
}

void RoutineScheduler::stopAllOf(Component* owner) {
  if (owner->routineCount_ == 0) return;
  for (Entry& e : entries_)
    if (e.owner == owner && !e.stopped) stop(e.id);
}

int RoutineScheduler::runningCount() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

void RoutineScheduler::compact() {
  if (!removed_) return;
  // A running entry is kept because resume returns to it by index.
  std::erase_if(entries_, [](const Entry& e) { return e.stopped && !e.running; });
  removed_ = false;
}

}  // namespace engine
