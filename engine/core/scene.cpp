#include "engine/core/scene.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"

namespace engine {
namespace {
Scene*& currentScene() {
  static Scene* scene = nullptr;
  return scene;
}
std::vector<Scene*>& liveScenes() {
  static std::vector<Scene*> scenes;
  return scenes;
}
}  // namespace

void Routine::promise_type::unhandled_exception() {
  logError("Unhandled exception in a timed sequence");
  wait = WaitKind::None;
}

Scene::Scene() : input_(std::make_unique<InputState>()) {
  liveScenes().push_back(this);
  currentScene() = this;
  components_.reserve(1024);
  pendingStarts_.reserve(256);
  routines_.reserve(64);
  deferred_.reserve(64);
}

Scene::~Scene() {
  tearingDown_ = true;
  while (!roots_.empty()) destroyImmediate(roots_.back());
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
  reclaim();
  std::erase(liveScenes(), this);
  if (currentScene() == this) currentScene() = liveScenes().empty() ? nullptr : liveScenes().back();
}

Scene* Scene::current() { return currentScene(); }
void Scene::makeCurrent() { currentScene() = this; }

GameObject* Scene::createObject(std::string name, Transform* parent) {
  auto* go = new GameObject(std::move(name), this);
  if (parent) {
    go->transform_->parent_ = parent;
    parent->children_.push_back(go->transform_);
    go->scene_ = parent->gameObject().scene_;
  } else {
    roots_.push_back(go);
  }
  go->refreshActive();
  return go;
}

// ---- lifecycle --------------------------------------------------------------------------

void Scene::awakenComponent(Component* c) {
  if (!c->awoken_) {
    c->awoken_ = true;
    registerComponent(c);
    c->awake();
    if (!c->alive() || !c->gameObject_->activeInHierarchy()) return;
  }
  if (c->enabled_) enableComponent(c);
}

void Scene::enableComponent(Component* c) {
  if (c->enabledState_) return;
  c->enabledState_ = true;
  queueStart(c);
  c->onEnable();
}

void Scene::disableComponent(Component* c) {
  if (!c->enabledState_) return;
  c->enabledState_ = false;
  c->onDisable();
}

void Scene::deactivateComponent(Component* c) {
  disableComponent(c);
  stopRoutinesOf(c);
}

void Scene::registerComponent(Component* c) {
  if (dynamic_cast<Transform*>(c)) return;  // transforms have no callbacks
  c->sceneIndex_ = static_cast<int>(components_.size());
  components_.push_back(c);
}

void Scene::unregisterComponent(Component* c) {
  if (c->sceneIndex_ < 0) return;
  components_[c->sceneIndex_] = nullptr;
  c->sceneIndex_ = -1;
  ++componentHoles_;
}

void Scene::queueStart(Component* c) {
  if (c->started_ || c->startQueued_) return;
  c->startQueued_ = true;
  pendingStarts_.push_back(Ref<Component>(c));
}

void Scene::runStarts() {
  // Starts may enable more components; those join this same pass.
  for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
    Component* c = pendingStarts_[i].get();
    if (!c) continue;
    c->startQueued_ = false;
    if (c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->start();
  }
  pendingStarts_.clear();
}

// ---- the frame --------------------------------------------------------------------------

void Scene::step(double frameTime, double realFrameTime) {
  Scene* previous = currentScene();
  currentScene() = this;
  running_ = true;
  ++clock_.frameCount;
  clock_.unscaledDeltaTime = std::max(0.0, realFrameTime);
  clock_.unscaledTime += clock_.unscaledDeltaTime;
  const double scaled = std::min(std::max(0.0, frameTime), clock_.maximumDeltaTime) * clock_.timeScale;

  using Steady = std::chrono::steady_clock;
  auto ms = [](Steady::time_point a, Steady::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  input_->beginFrame();
  frameStarted.invoke();
  runStarts();
  const auto t0 = Steady::now();
  runPhysics(scaled);
  const auto t1 = Steady::now();

  clock_.deltaTime = scaled;
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (c && c->started_ && c->enabledState_) c->update();
  }
  tickRoutines(false);
  const std::size_t lateCount = components_.size();
  for (std::size_t i = 0; i < lateCount; ++i) {
    Component* c = components_[i];
    if (c && c->started_ && c->enabledState_) c->lateUpdate();
  }
  const auto t2 = Steady::now();
  render.invoke();
  const auto t3 = Steady::now();
  stats_.physicsMs = ms(t0, t1);
  stats_.updateMs = ms(t1, t2);
  stats_.renderMs = ms(t2, t3);
  tickRoutines(true);
  runDestructions();
  compactRoutines();
  compactComponents();
  reclaim();
  currentScene() = previous ? previous : this;
}

void Scene::runPhysics(double scaledDelta) {
  const double step = clock_.fixedDeltaTime;
  const double frameEnd = clock_.time + scaledDelta;
  const int maxSteps = std::max(1, static_cast<int>(std::floor(clock_.maximumDeltaTime / step + 1e-9)));
  int steps = 0;
  stats_.physicsSteps = 0;
  clock_.inFixedStep = true;
  clock_.deltaTime = step;
  while (clock_.fixedTime + step <= frameEnd + 1e-9) {
    if (steps == maxSteps) {
      clock_.fixedTime = frameEnd - std::fmod(frameEnd - clock_.fixedTime, step);
      break;
    }
    ++steps;
    ++stats_.physicsSteps;
    clock_.fixedTime += step;
    clock_.time = clock_.fixedTime;
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
      Component* c = components_[i];
      if (c && c->started_ && c->enabledState_) c->fixedUpdate();
    }
    physicsStepped.invoke();
  }
  clock_.inFixedStep = false;
  clock_.time = frameEnd;
}

// ---- timed sequences --------------------------------------------------------------------

RoutineId Scene::startRoutine(Component* owner, Routine routine) {
  if (!routine.valid()) return 0;
  const RoutineId id = nextRoutineId_++;
  routines_.push_back({id, routine.release(), owner, 0, clock_.frameCount, false, false});
  ++owner->routineCount_;
  resume(routines_.back());
  return id;
}

void Scene::resume(RoutineEntry& entry) {
  // The routine may start other routines (appending to the list), so find the entry again
  // by id afterwards instead of holding a reference across the call.
  const RoutineId id = entry.id;
  Routine::Handle h = entry.handle;
  const std::size_t index = static_cast<std::size_t>(&entry - routines_.data());
  routines_[index].running = true;
  h.resume();
  RoutineEntry& e = routines_[index];
  e.running = false;
  if (e.id != id) return;
  if (h.done() || e.stopped || h.promise().wait == WaitKind::None) {
    e.stopped = true;
    e.handle.destroy();
    e.handle = {};
    --e.owner->routineCount_;
    routinesRemoved_ = true;
    return;
  }
  prepareWait(e);
}

void Scene::prepareWait(RoutineEntry& e) {
  auto& p = e.handle.promise();
  e.frame = clock_.frameCount;
  if (p.wait == WaitKind::GameSeconds) e.wakeAt = clock_.time + p.seconds;
  if (p.wait == WaitKind::RealSeconds) e.wakeAt = clock_.unscaledTime + p.seconds;
}

void Scene::tickRoutines(bool endOfFrame) {
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineEntry& e = routines_[i];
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
    if (due) resume(routines_[i]);
  }
}

void Scene::stopRoutine(RoutineId id) {
  for (auto& e : routines_) {
    if (e.id != id || e.stopped) continue;
    e.stopped = true;
    if (e.running) return;  // destroyed when it next suspends
    e.handle.destroy();
    e.handle = {};
    --e.owner->routineCount_;
    routinesRemoved_ = true;
    return;
  }
}

void Scene::stopRoutinesOf(Component* owner) {
  if (owner->routineCount_ == 0) return;
  for (auto& e : routines_)
    if (e.owner == owner && !e.stopped) stopRoutine(e.id);
}

int Scene::runningRoutineCount() const {
  return static_cast<int>(
      std::count_if(routines_.begin(), routines_.end(), [](const RoutineEntry& e) { return !e.stopped; }));
}

void Scene::compactRoutines() {
  if (!routinesRemoved_) return;
  std::erase_if(routines_, [](const RoutineEntry& e) { return e.stopped && !e.running; });
  routinesRemoved_ = false;
}

// ---- destruction ------------------------------------------------------------------------

void Scene::destroy(Object* object, double delaySeconds) {
  if (!object || !object->alive() || object->dying_) return;
  if (delaySeconds > 0)
    delayed_.push_back({Ref<Object>(object), clock_.time + delaySeconds});
  else
    deferred_.push_back(Ref<Object>(object));
}

void Scene::destroyImmediate(Object* object) {
  if (!object || !object->alive() || object->dying_) return;
  destroyObjectNow(object);
}

void Scene::destroyChildren(Transform& parent) {
  // Destruction detaches children, so walk a copy of the list.
  const std::vector<Transform*> children = parent.children();
  for (Transform* child : children) {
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
  deferred_.clear();
  for (std::size_t i = 0; i < delayed_.size();) {
    if (delayed_[i].at > clock_.time + 1e-9) {
      ++i;
      continue;
    }
    Ref<Object> due = delayed_[i].object;
    delayed_[i] = delayed_.back();
    delayed_.pop_back();
    if (Object* o = due.get()) destroyObjectNow(o);
  }
}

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
  std::vector<GameObject*> subtree;
  collectSubtree(go, subtree);
  for (GameObject* o : subtree) {
    o->dying_ = true;
    for (auto& c : o->components_) c->dying_ = true;
  }
  for (GameObject* o : subtree)
    for (std::size_t i = 0; i < o->components_.size(); ++i)
      if (Component* c = o->components_[i].get(); c->enabledState_) disableComponent(c);
  for (GameObject* o : subtree)
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      stopRoutinesOf(c);
      unregisterComponent(c);
      if (c->awoken_) c->onDestroy();
    }
  for (GameObject* o : subtree) {
    markDestroyed(o);
    for (auto& c : o->components_) markDestroyed(c.get());
    o->activeInHierarchy_ = false;
  }
  go->detachRoot();
  go->transform_->detachFromParent();
  graveyardObjects_.push_back(go);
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
  graveyardComponents_.push_back(std::move(*it));
  list.erase(it);
}

void Scene::reclaim() {
  // Destroyed objects may own routines' frames indirectly; everything is stopped by now.
  for (GameObject* go : graveyardObjects_) delete go;
  graveyardObjects_.clear();
  graveyardComponents_.clear();
}

void Scene::compactComponents() {
  if (componentHoles_ == 0) return;
  std::size_t out = 0;
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (!c) continue;
    c->sceneIndex_ = static_cast<int>(out);
    components_[out++] = c;
  }
  components_.resize(out);
  componentHoles_ = 0;
}

// ---- queries and notifications ----------------------------------------------------------

GameObject* Scene::find(std::string_view name) const {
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
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]; c && c->enabledState_) c->onApplicationPause(paused);
}

void Scene::notifyFocus(bool focused) {
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]; c && c->enabledState_) c->onApplicationFocus(focused);
}

void Scene::quit() {
  if (quitting_) return;
  quitting_ = true;
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]) c->onApplicationQuit();
}

}  // namespace engine
