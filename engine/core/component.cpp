/*
 * Answers a component's questions through its game object and hands enabling and routines to the
 * scene; a component without an object or scene keeps only its flag.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace engine {

Component::~Component() = default;

// Unlike scene(), this needs gameObject_ to be set.
Transform& Component::transform() const { return gameObject_->transform(); }

Scene* Component::scene() const { return gameObject_ ? gameObject_->scene() : nullptr; }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Scene* s = scene();
  // Before awake() or on an inactive object only the flag changes. A non-null scene implies a
  // non-null gameObject_, so the last test can dereference it.
  if (!s || !awoken_ || !gameObject_->activeInHierarchy()) return;
  if (enabled)
    s->enableComponent(this);
  else
    s->disableComponent(this);
}

RoutineId Component::startRoutine(Routine routine) {
  Scene* s = scene();
  if (!s || !gameObject_->activeInHierarchy() || !alive()) return 0;
  return s->startRoutine(this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) {
  if (Scene* s = scene()) s->stopRoutine(id);
}

void Component::stopAllRoutines() {
  if (Scene* s = scene()) s->stopRoutinesOf(this);
}

}  // namespace engine
