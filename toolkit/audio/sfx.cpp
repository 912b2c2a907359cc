#include "toolkit/audio/sfx.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"

namespace VORN::OndraToolkit {

SFXInstance* SFX::Play(engine::Transform* parent) const {
  SFXInstance* prefab = customPrefab.get();
  if (!prefab && !clip) return nullptr;

  SFXInstance* instance = prefab ? engine::instantiate(*prefab) : CreateDefaultInstance();
  if (!instance) return nullptr;
  engine::Transform& placed = instance->transform();
  placed.setParent(parent, true);
  placed.setLocalPosition(glm::vec3(0.0f));

  // A custom template may come without a source: the instance then has nothing to play and
  // removes itself on its first frame.
  engine::AudioSource* source = instance->audioSource.get();
  if (source) {
    if (clip) source->clip = clip;
    if (group) source->outputGroup = group;
  }
  const engine::AudioClip* played = source ? source->clip.get() : nullptr;
  instance->gameObject().setName(played ? "SFX_" + played->name() : std::string("SFX_noclip"));
  if (source) source->play();
  return instance;
}

SFXInstance* SFX::CreateDefaultInstance() {
  engine::Scene* scene = engine::Scene::current();
  if (!scene) return nullptr;
  engine::GameObject* go = scene->createObject();
  auto* source = go->addComponent<engine::AudioSource>();
  source->spatialBlend = 0.0f;
  source->playOnAwake = true;
  auto* instance = go->addComponent<SFXInstance>();
  instance->autoDestroyOnEnd = true;
  instance->audioSource = source;
  return instance;
}

namespace {
const engine::Reflect<SFX> reflectSFX{
    "SFX",
    [](auto& r) { r.field("customPrefab", &SFX::customPrefab).field("clip", &SFX::clip).field("group", &SFX::group); }};
}  // namespace

}  // namespace VORN::OndraToolkit
