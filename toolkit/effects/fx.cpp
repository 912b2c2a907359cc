/*
 * Plays a pooled copy of an effect template. PlayInstance runs on the template and PlayInternal on
 * the copy it obtained, which starts animation, particles and sound before the optional camera
 * trigger. The sound reference is therefore kept on the copy, not on the template.
 */
#include "toolkit/effects/fx.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/render/camera.h"
#include "toolkit/effects/fx_cam_animator.h"
#include "toolkit/pooling/pools_manager.h"

namespace VORN::OndraToolkit {

void FX::TryPlayInstance(FX* fx, engine::Transform* spawnerObj, engine::Transform* otherParent) {
  if (fx && fx->alive()) fx->PlayInstance(spawnerObj, otherParent);
}

FX* FX::PlayInstance(engine::Transform* spawnerObj, engine::Transform* otherParent) {
  // The spawner must be settled first, because the parent falls back to it.
  if (!spawnerObj) spawnerObj = defaultSpawningCont.get();
  if (!otherParent) otherParent = spawnerObj;

  FX* instance = Pooling::PoolsManager::InstantiatePrefab<FX>(this, otherParent, glm::vec3(0.0f),
                                                              glm::quat(0.0f, 0.0f, 0.0f, 0.0f), false);
  if (!instance) return nullptr;
  // Activation comes before PlayInternal so that the animator, particles and sound start on an
  // active object.
  instance->gameObject().setActive(true);
  instance->PlayInternal();
  // A known spawner implies a parent by now, so placement is skipped exactly when no spawner was
  // found. World values are used because the parent may be a different object from the spawner.
  if (otherParent && spawnerObj)
    instance->transform().setPositionAndRotation(spawnerObj->position(), spawnerObj->rotation());
  return instance;
}

void FX::PlayParticles() {
  if (engine::ParticleSystem* p = particles.get()) p->play();
  // Empty entries are skipped, and a system that is also set as particles gets a second play call.
  for (const engine::Ref<engine::ParticleSystem>& entry : particlesArray)
    if (engine::ParticleSystem* p = entry.get()) p->play();
}

void FX::StopParticles() {
  if (engine::ParticleSystem* p = particles.get()) p->stop();
  for (const engine::Ref<engine::ParticleSystem>& entry : particlesArray)
    if (engine::ParticleSystem* p = entry.get()) p->stop();
}

void FX::PlayInternal() {
  if (engine::Animator* a = animator.get()) a->setTrigger("Play");
  PlayParticles();
  sfxInstance_ = soundFx.Play(&transform());
  // The camera step stays last: these early returns would also skip anything placed after it.
  if (cameraTrigger.empty()) return;
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  if (FXCamAnimator* camAnimator = camera->getComponent<FXCamAnimator>()) camAnimator->Trigger(cameraTrigger);
}

namespace {
// sfxInstance_ is left unregistered because it is runtime state, replaced at each play.
const engine::Reflect<FX, engine::Component> reflectFX{"FX", [](auto& r) {
                                                         r.field("animator", &FX::animator)
                                                             .field("particlesArray", &FX::particlesArray)
                                                             .field("soundFx", &FX::soundFx)
                                                             .field("cameraTrigger", &FX::cameraTrigger)
                                                             .field("defaultSpawningCont", &FX::defaultSpawningCont)
                                                             .field("particles", &FX::particles)
                                                             .operation("PlayNow", &FX::PlayNow)
                                                             .operation("PlayParticles", &FX::PlayParticles)
                                                             .operation("StopParticles", &FX::StopParticles);
                                                       }};
}  // namespace

}  // namespace VORN::OndraToolkit
