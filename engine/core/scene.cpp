/*
 * Runs one scene: it builds object trees, takes components through awake, enable, start and
 * destroy, and advances the clock, physics steps and callbacks of a frame. step() sets the order:
 * starts, fixed steps, update, routines, lateUpdate, drawing, then destruction and cleanup. Frame
 * callbacks go through per-callback lists whose entries cache whether a component may be called,
 * so changes to its started or enabled state must reach those lists. Destroyed components leave
 * holes in the lists until the end of the frame, which keeps indexes valid while a walk is
 * running. Destroyed objects wait in graveyard lists until reclaim() frees them, so code still
 * running inside them keeps valid memory.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <typeinfo>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/input/input.h"

namespace engine {
namespace {
// Per thread: a scene runs on the thread that made it, and scenes on other threads (two
// games side by side) never become current here.
Scene*& currentScene() {
  thread_local Scene* scene = nullptr;
  return scene;
}
std::vector<Scene*>& liveScenes() {
  thread_local std::vector<Scene*> scenes;
  return scenes;
}

// "Root/Child/Object", for fault reports.
std::string pathOf(const GameObject& go) {
  std::string path = go.name();
  for (const GameObject* p = go.parentObject(); p; p = p->parentObject()) path = p->name() + "/" + path;
  return path;
}

// Falls back to the C++ runtime's own type name for a component without registered type
// information, so a fault report still names something.
std::string typeNameOf(const Component& c) {
  if (const TypeInfo* t = c.typeInfo()) return t->name;
  return typeid(c).name();
}
}  // namespace

// The counter is shared by all threads and an id serves as an index into each scene's slot table,
// so it must be atomic: two scenes on different threads may ask at the same moment.
int detail::nextSubsystemId() {
  static std::atomic<int> next{0};
  return next++;
}

Scene::Scene() : transforms_(TransformStore::create()) {
  liveScenes().push_back(this);
  // The scene becomes current before its subsystems are made, so code in their constructors that
  // asks for the current scene gets this one.
  currentScene() = this;
  input_ = &subsystem<InputState>();
  routines_ = &subsystem<RoutineScheduler>();
  components_.reserve(1024);
  pendingStarts_.reserve(256);
  deferred_.reserve(64);
  recycles_.reserve(64);
  dyingObjects_.reserve(64);
}

Scene::~Scene() {
  tearingDown_ = true;
  while (!roots_.empty()) destroyImmediate(roots_.back());
  // Frees the destroyed objects while the subsystems and the transform store still exist, since
  // component destructors may reach for them.
  reclaim();
  destroySubsystems();
  transforms_->orphan();
  std::erase(liveScenes(), this);
  // If this scene was current, the most recently made scene still living on this thread takes
  // over, or none.
  if (currentScene() == this) currentScene() = liveScenes().empty() ? nullptr : liveScenes().back();
}

void* Scene::addSubsystem(int id, void* instance, void (*destroy)(void*)) {
  const auto index = static_cast<std::size_t>(id);
  // Slots are indexed by id and may have gaps: adding id 5 to a table of 2 grows it to 6 and
  // leaves the slots between empty.
  if (index >= subsystems_.size()) subsystems_.resize(index + 1);
  SubsystemSlot& slot = subsystems_[index];
  if (slot.instance && slot.destroy) slot.destroy(slot.instance);
  // A replaced subsystem keeps its old place in the order, so its id is listed once and is torn
  // down once.
  if (!slot.instance) subsystemOrder_.push_back(id);
  slot = {instance, destroy};
  return instance;
}

void Scene::destroySubsystems() {
  // Later subsystems may hold on to earlier ones (a world listening to the input), so
  // the last made goes first.
  for (auto it = subsystemOrder_.rbegin(); it != subsystemOrder_.rend(); ++it) {
    SubsystemSlot& slot = subsystems_[static_cast<std::size_t>(*it)];
    if (slot.destroy) slot.destroy(slot.instance);
    slot = {};
  }
  subsystemOrder_.clear();
  input_ = nullptr;
  routines_ = nullptr;
}

Scene* Scene::current() { return currentScene(); }
void Scene::makeCurrent() { currentScene() = this; }

GameObject* Scene::createObject(std::string name, Transform* parent) {
  // The parent's scene wins over this one, so a child can't end up in a different scene from its
  // parent.
  auto* go = new GameObject(std::move(name), parent ? parent->gameObject().scene_ : this);
  if (parent)
    go->transform_->linkUnder(parent);
  else
    roots_.push_back(go);
  go->refreshActive();
  return go;
}

// ---- lifecycle --------------------------------------------------------------------------

void Scene::awakenComponent(Component* c) {
  // awake() runs once per life; recycleNow() clears the flag, so a reused component awakens again.
  if (!c->awoken_) {
    c->awoken_ = true;
    registerComponent(c);
    c->awake();
    // awake() may have destroyed the component or deactivated its object; enabling it now would
    // call onEnable() on something that is no longer active.
    if (!c->alive() || !c->gameObject_->activeInHierarchy()) return;
  }
  if (c->enabled_) enableComponent(c);
}

// enabledState_ records that the component is enabled in effect, while enabled_ is only the
// setting. It changes before the callback runs, so a repeated call from inside onEnable() returns
// at once instead of recursing.
void Scene::enableComponent(Component* c) {
  if (c->enabledState_) return;
  c->enabledState_ = true;
  markCallable(c);
  queueStart(c);
  c->onEnable();
}

void Scene::disableComponent(Component* c) {
  if (!c->enabledState_) return;
  c->enabledState_ = false;
  markCallable(c);
  c->onDisable();
}

// Disabling alone leaves a component's routines running; deactivation stops them too.
void Scene::deactivateComponent(Component* c) {
  disableComponent(c);
  stopRoutinesOf(c);
}

// Bit k of frameCallbacks_ puts the component in list k: a mask of 5 (binary 101) enters lists 0
// and 2. The stored indexes let markCallable() and unregisterComponent() reach the entries without
// a search.
void Scene::registerComponent(Component* c) {
  if (dynamic_cast<Transform*>(c)) return;  // transforms have no callbacks
  c->sceneIndex_ = static_cast<int>(components_.size());
  components_.push_back(c);
  for (int k = 0; k < kFrameCallbackCount; ++k) {
    if (!(c->frameCallbacks_ & (1 << k))) continue;
    c->callbackIndex_[k] = static_cast<int>(callbackLists_[k].size());
    callbackLists_[k].push_back({c, c->started_ && c->enabledState_});
  }
}

// Refreshes the cached flag that dispatch() reads. Call it after each change to started_ or
// enabledState_ on a registered component, or the lists keep calling it, or skipping it, wrongly.
void Scene::markCallable(const Component* c) {
  const bool callable = c->started_ && c->enabledState_;
  for (int k = 0; k < kFrameCallbackCount; ++k)
    if (c->callbackIndex_[k] >= 0)
      callbackLists_[k][static_cast<std::size_t>(c->callbackIndex_[k])].callable = callable;
}

// Blanks the entries instead of erasing them, because a walk may be in progress and other
// components hold indexes into the same lists. compactComponents() closes the holes later.
void Scene::unregisterComponent(Component* c) {
  if (c->sceneIndex_ < 0) return;
  components_[c->sceneIndex_] = nullptr;
  c->sceneIndex_ = -1;
  for (int k = 0; k < kFrameCallbackCount; ++k) {
    if (c->callbackIndex_[k] < 0) continue;
    callbackLists_[k][static_cast<std::size_t>(c->callbackIndex_[k])] = {};
    c->callbackIndex_[k] = -1;
  }
  componentHoles_ = true;
}

void Scene::queueStart(Component* c) {
  if (c->started_ || c->startQueued_) return;
  c->startQueued_ = true;
  // Held as a Ref, so a component destroyed before its turn reads as null in runStarts().
  pendingStarts_.push_back(Ref<Component>(c));
}

void Scene::runStarts() {
  // Starts may enable more components; those join this same pass.
  for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
    Component* c = pendingStarts_[i].get();
    if (!c) continue;
    // Cleared before the active check, so a component that is skipped here for being disabled can
    // queue again when it is next enabled.
    c->startQueued_ = false;
    if (c->started_ || !c->isActiveAndEnabled()) continue;
    // Set before start() runs, so a start() that throws is not tried again.
    c->started_ = true;
    markCallable(c);
    try {
      c->start();
    } catch (const std::exception& e) {
      fault(c, "start", e.what());
    } catch (...) {
      fault(c, "start", "an unknown exception");
    }
  }
  pendingStarts_.clear();
}

// The fault policy (see scene.h): one place catches what a frame callback throws.
template <typename Call>
void Scene::dispatch(FrameCallback list, const char* callback, Call call) {
  // Components registered during the walk join the next frame. The entries' flags are
  // scanned, so that components not called (disabled, not started yet) are not read at all.
  std::vector<CallbackEntry>& entries = callbackLists_[list];
  const std::size_t count = entries.size();
  // Walks by index because a callback may register components and move the list's storage. Nothing
  // is erased during the walk, so the first count entries stay in place.
  for (std::size_t i = 0; i < count; ++i) {
    if (!entries[i].callable) continue;
    Component* c = entries[i].component;
    try {
      call(c);
    } catch (const std::exception& e) {
      fault(c, callback, e.what());
    } catch (...) {
      fault(c, callback, "an unknown exception");
    }
  }
}

void Scene::fault(Component* c, const char* callback, const char* message) {
  // The callback may have destroyed its own component before throwing; then there is nothing left
  // to disable.
  if (!c->alive()) return;
  logError("Disabled " + typeNameOf(*c) + " on '" + pathOf(c->gameObject()) + "' after an error in " + callback + ": " +
               message,
           c);
  c->setEnabled(false);
}

// ---- the frame --------------------------------------------------------------------------

void Scene::step(double frameTime, double realFrameTime) {
  // Remembered so that a scene stepped from within another scene's code hands the current place
  // back at the end.
  Scene* previous = currentScene();
  currentScene() = this;
  running_ = true;
  ++clock_.frameCount;
  clock_.unscaledDeltaTime = std::max(0.0, realFrameTime);
  clock_.unscaledTime += clock_.unscaledDeltaTime;
  // Caps the frame first, then scales it: with a maximum of 0.1 and a time scale of 0.5, a frame
  // of 0.3 s advances the game by 0.05 s. Negative times count as zero.
  const double scaled = std::min(std::max(0.0, frameTime), clock_.maximumDeltaTime) * clock_.timeScale;

  using Steady = std::chrono::steady_clock;
  auto ms = [](Steady::time_point a, Steady::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  input_->beginFrame();
  frameStarted.invoke();
  // Runs before physics, so a component started now gets its fixed steps and update in this same
  // frame. One enabled later in the frame waits for the next.
  runStarts();
  const auto t0 = Steady::now();
  runPhysics(scaled);
  const auto t1 = Steady::now();

  // runPhysics() left the fixed step here; update and the later callbacks need the frame's own
  // delta.
  clock_.deltaTime = scaled;
  dispatch(kUpdate, "update", [](Component* c) { c->update(); });
  routines_->tick(false);
  dispatch(kLateUpdate, "lateUpdate", [](Component* c) { c->lateUpdate(); });
  const auto t2 = Steady::now();
  // Brings the transforms up to date after the last movement in lateUpdate, before the render
  // listeners read them.
  transforms_->flush();
  render.invoke();
  const auto t3 = Steady::now();
  stats_.physicsMs = ms(t0, t1);
  stats_.updateMs = ms(t1, t2);
  stats_.renderMs = ms(t2, t3);
  // End-of-frame routines run before the destructions, so they still see objects queued for
  // destruction this frame. Freeing memory comes last, once the routine and component lists have
  // dropped their stale entries.
  routines_->tick(true);
  runDestructions();
  routines_->compact();
  compactComponents();
  reclaim();
  currentScene() = previous ? previous : this;
}

void Scene::runPhysics(double scaledDelta) {
  const double step = clock_.fixedDeltaTime;
  // Taken before the loop, because each step overwrites clock_.time.
  const double frameEnd = clock_.time + scaledDelta;
  // The small addition keeps rounding from losing a step: 0.1 / 0.02 may come out just under 5 and
  // would floor to 4. At least one step is allowed, even if the step is longer than the maximum.
  const int maxSteps = std::max(1, static_cast<int>(std::floor(clock_.maximumDeltaTime / step + 1e-9)));
  int steps = 0;
  stats_.physicsSteps = 0;
  clock_.inFixedStep = true;
  clock_.deltaTime = step;
  // Whole steps only; the rest carries over. With steps of 0.02, fixedTime 1.00 and a frame end of
  // 1.05, it steps to 1.02 and 1.04 and leaves 0.01 for the next frame.
  while (clock_.fixedTime + step <= frameEnd + 1e-9) {
    if (steps == maxSteps) {
      // Too far behind: drops the remaining whole steps but keeps the fraction. With fixedTime
      // 1.10, a frame end of 1.15 and steps of 0.02, the remainder is 0.01, so fixedTime jumps to
      // 1.14.
      clock_.fixedTime = frameEnd - std::fmod(frameEnd - clock_.fixedTime, step);
      break;
    }
    ++steps;
    ++stats_.physicsSteps;
    clock_.fixedTime += step;
    // Fixed callbacks read the time of their own step; the frame's end time is set after the loop.
    clock_.time = clock_.fixedTime;
    dispatch(kFixedUpdate, "fixedUpdate", [](Component* c) { c->fixedUpdate(); });
    transforms_->flush();
    physicsStepped.invoke();
  }
  clock_.inFixedStep = false;
  clock_.time = frameEnd;
}

// ---- destruction ------------------------------------------------------------------------

void Scene::destroy(Object* object, double delaySeconds) {
  // Queuing an object twice before it dies is harmless: its second entry reads as null when its
  // turn comes. Delays count in game time, so they stand still at time scale 0.
  if (!object || !object->alive() || object->dying_) return;
  if (delaySeconds > 0)
    delayed_.push_back({Ref<Object>(object), clock_.time + delaySeconds});
  else
    deferred_.push_back(Ref<Object>(object));
}

void Scene::recycle(GameObject* object, Recycler& to, Object* tag) {
  if (!object || !object->alive() || object->dying_) return;
  // One request per object: the first recycler and tag win. The recycler is kept as a plain
  // pointer, so it must live until the queue runs.
  for (const PendingRecycle& pending : recycles_)
    if (pending.object == object) return;
  recycles_.push_back({Ref<GameObject>(object), &to, Ref<Object>(tag)});
}

// The callbacks run before this returns, but the memory stays until reclaim(), so a component may
// destroy itself this way from its own callback.
void Scene::destroyImmediate(Object* object) {
  if (!object || !object->alive() || object->dying_) return;
  destroyObjectNow(object);
}

void Scene::destroyChildren(Transform& parent) {
  // Destruction detaches children, so walk a copy of the list.
  const std::vector<Transform*> children = parent.children();
  for (Transform* child : children) {
    // Before the first step no frame is under way to empty the queue soon, so the children go at
    // once.
    if (running_)
      destroy(&child->gameObject());
    else
      destroyImmediate(&child->gameObject());
  }
}

void Scene::runDestructions() {
  // Destruction callbacks may queue more; keep going until the queue is empty.
  for (std::size_t i = 0; i < deferred_.size(); ++i)
    if (Object* o = deferred_[i].get()) destroyObjectNow(o);
  // Anything queued with destroy() after this point, by delayed destructions or recyclers, waits
  // for the next frame.
  deferred_.clear();
  for (std::size_t i = 0; i < delayed_.size();) {
    if (delayed_[i].at > clock_.time + 1e-9) {
      ++i;
      continue;
    }
    // Copied and removed before destroying, since a callback may add to delayed_ and move its
    // storage. The last entry fills the gap, so i stays put to examine it.
    Ref<Object> due = delayed_[i].object;
    delayed_[i] = delayed_.back();
    delayed_.pop_back();
    if (Object* o = due.get()) destroyObjectNow(o);
  }
  // A recycler may queue more.
  for (std::size_t i = 0; i < recycles_.size(); ++i)
    if (GameObject* go = recycles_[i].object.get()) {
      // A copy, because callbacks may grow recycles_ and move the entry. Objects destroyed earlier
      // in this pass are already absent and are skipped.
      const PendingRecycle pending = recycles_[i];
      recycleNow(go);
      pending.to->recycled(*go, pending.tag.get());
    }
  recycles_.clear();
}

// Destroying a Transform destroys its whole object. It must be tested before Component, since a
// Transform is one too and would otherwise be removed alone.
void Scene::destroyObjectNow(Object* object) {
  if (auto* go = dynamic_cast<GameObject*>(object)) return destroyGameObject(go);
  if (auto* t = dynamic_cast<Transform*>(object)) return destroyGameObject(&t->gameObject());
  if (auto* c = dynamic_cast<Component*>(object)) return destroyComponent(c);
}

namespace {
void collectSubtree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* child : go->transform().children()) collectSubtree(&child->gameObject(), out);
}
}  // namespace

void Scene::destroyGameObject(GameObject* go) {
  if (!go->alive() || go->dying_) return;
  // Destruction callbacks see the whole subtree still alive (a pool can still reach the
  // objects it owns); handles turn absent once every callback has run.
  const std::size_t first = dyingObjects_.size();
  collectSubtree(go, dyingObjects_);
  const std::size_t last = dyingObjects_.size();
  endLives(first, last);
  for (std::size_t k = first; k < last; ++k) {
    GameObject* o = dyingObjects_[k];
    markDestroyed(o);
    for (auto& c : o->components_) markDestroyed(c.get());
    o->activeInHierarchy_ = false;
  }
  dyingObjects_.resize(first);
  // Only the top object is unlinked and listed for deletion; its descendants stay attached beneath
  // it.
  go->detachRoot();
  go->transform_->detachFromParent();
  graveyardObjects_.push_back(go);
}

// Three passes over the range: mark all as dying, disable all, then unregister and call
// onDestroy(). Every onDisable() for the subtree thus comes before its first onDestroy(), and the
// marks turn away nested requests to destroy the same objects.
void Scene::endLives(std::size_t first, std::size_t last) {
  // By index: a callback that ends other lives lists them after this range and takes them
  // off again, but may move the list.
  for (std::size_t k = first; k < last; ++k) {
    GameObject* o = dyingObjects_[k];
    o->dying_ = true;
    for (auto& c : o->components_) c->dying_ = true;
  }
  for (std::size_t k = first; k < last; ++k) {
    GameObject* o = dyingObjects_[k];
    for (std::size_t i = 0; i < o->components_.size(); ++i)
      if (Component* c = o->components_[i].get(); c->enabledState_) disableComponent(c);
  }
  for (std::size_t k = first; k < last; ++k) {
    GameObject* o = dyingObjects_[k];
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      stopRoutinesOf(c);
      unregisterComponent(c);
      // A component that never awoke gets no onDestroy(), so the two calls stay paired.
      if (c->awoken_) c->onDestroy();
    }
  }
}

// Ends the subtree's lives with the same callbacks as destruction but keeps the memory for reuse.
// Each object and component gets a new identity in place of being marked destroyed.
void Scene::recycleNow(GameObject* go) {
  const std::size_t first = dyingObjects_.size();
  collectSubtree(go, dyingObjects_);
  const std::size_t last = dyingObjects_.size();
  endLives(first, last);
  for (std::size_t k = first; k < last; ++k) {
    GameObject* o = dyingObjects_[k];
    o->dying_ = false;
    o->activeInHierarchy_ = false;
    renewIdentity(o);
    for (auto& c : o->components_) {
      c->dying_ = false;
      // With these cleared, activating the object again runs awake() and start() as for a new one.
      c->awoken_ = c->started_ = c->startQueued_ = false;
      renewIdentity(c.get());
    }
  }
  dyingObjects_.resize(first);
  // The top object is left switched off, so the subtree stays inactive until someone activates it.
  go->activeSelf_ = false;
  go->recycled_ = true;
}

void Scene::destroyComponent(Component* c) {
  if (!c->alive() || c->dying_) return;
  c->dying_ = true;
  if (c->enabledState_) disableComponent(c);
  stopRoutinesOf(c);
  unregisterComponent(c);
  if (c->awoken_) c->onDestroy();
  markDestroyed(c);
  auto& list = c->gameObject_->components_;
  auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
  if (it == list.end()) return;
  // Ownership moves to the graveyard instead of ending here, because the component may be
  // destroying itself and still be on the call stack.
  graveyardComponents_.push_back(std::move(*it));
  list.erase(it);
}

void Scene::reclaim() {
  // Destroyed objects may own routines' frames indirectly; everything is stopped by now.
  for (GameObject* go : graveyardObjects_) delete go;
  graveyardObjects_.clear();
  graveyardComponents_.clear();
}

// Shifts entries and renumbers the stored indexes, so it must not run during a walk over these
// lists; step() calls it after the last dispatch.
void Scene::compactComponents() {
  if (!componentHoles_) return;
  std::erase(components_, nullptr);
  for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->sceneIndex_ = static_cast<int>(i);
  for (int k = 0; k < kFrameCallbackCount; ++k) {
    std::vector<CallbackEntry>& list = callbackLists_[k];
    std::erase_if(list, [](const CallbackEntry& e) { return !e.component; });
    for (std::size_t i = 0; i < list.size(); ++i) list[i].component->callbackIndex_[k] = static_cast<int>(i);
  }
  componentHoles_ = false;
}

// ---- queries and notifications ----------------------------------------------------------

GameObject* Scene::find(std::string_view name) const {
  // Depth first, parents before children, in sibling order: the lists are pushed in reverse so
  // that the first entry is popped first. An inactive object hides its whole subtree from the
  // search.
  std::vector<GameObject*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    if (!go->alive() || !go->activeInHierarchy()) continue;
    if (go->name() == name) return go;
    const auto& children = go->transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  return nullptr;
}

void Scene::notifyPause(bool paused) {
  // By index with a null check, as a callback may add components or leave holes. Components added
  // during the walk are notified too.
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]; c && c->enabledState_) c->onApplicationPause(paused);
}

void Scene::notifyFocus(bool focused) {
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]; c && c->enabledState_) c->onApplicationFocus(focused);
}

// Acts once, however often it is called, and unlike pause and focus it also reaches disabled
// components.
void Scene::quit() {
  if (quitting_) return;
  quitting_ = true;
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]) c->onApplicationQuit();
}

}  // namespace engine
