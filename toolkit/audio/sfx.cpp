/*
 * Turns an authored sound into a playing scene object. Play first makes room among the voices of
 * the same clip, then gets an instance from the template pool, from a fresh copy of the template
 * or from a default object built in code, and finally places, configures, names and starts it.
 * Copies that go through the pool remember their template in madeFrom, which SFXInstance later
 * uses to give them back.
 */
#include "toolkit/audio/sfx.h"

#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "toolkit/pooling/template_pool.h"

namespace VORN::OndraToolkit {

SFXInstance* SFX::Play(engine::Transform* parent) const {
  SFXInstance* prefab = customPrefab.get();
  if (!prefab && !clip) return nullptr;
  // Runs before the new instance exists, so the new sound is neither counted nor stopped. Voices
  // are matched on the clip that will be heard: this effect's own, or else the template's.
  if (maxVoices > 0) {
    const engine::AudioSource* authored = prefab ? prefab->audioSource.get() : nullptr;
    StealVoices(clip ? clip.get() : (authored ? authored->clip.get() : nullptr), engine::Scene::current());
  }

  SFXInstance* instance = prefab ? MakeInstance(*prefab, parent) : CreateDefaultInstance();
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
  const std::string_view clipName = played ? std::string_view(played->name()) : std::string_view("noclip");
  const std::string& name = instance->gameObject().name();
  // Renames only when the name differs, which spares building a string when an instance already
  // carries the right one. The 4 is the length of "SFX_": for clip "hit" the size must be 7, so
  // prefix and clip name meet with nothing between them.
  if (name.size() != 4 + clipName.size() || !name.starts_with("SFX_") || !name.ends_with(clipName))
    instance->gameObject().setName("SFX_" + std::string(clipName));
  if (source) source->play();
  return instance;
}

// Oldest first: the source furthest into the clip.
void SFX::StealVoices(const engine::AudioClip* played, const engine::Scene* scene) const {
  if (!played) return;
  // Recounts after each stop. With maxVoices 3 and four playing, two are stopped, leaving two and
  // room for the new one.
  for (;;) {
    engine::AudioSource* oldest = nullptr;
    int playing = 0;
    for (engine::AudioSource* source : engine::AudioSource::enabledSources()) {
      if (source->clip.get() != played || !source->isPlaying() || source->scene() != scene) continue;
      ++playing;
      if (!oldest || source->time() > oldest->time()) oldest = source;
    }
    if (playing < maxVoices || !oldest) return;
    oldest->stop();
  }
}

namespace {
// Parts whose whole state their fields and callbacks set again.
bool Reusable(const engine::GameObject& object) {
  // Children would carry state that a replay does not reset.
  if (!object.transform().children().empty()) return false;
  for (const auto& part : object.components())
    if (!dynamic_cast<const engine::Transform*>(part.get()) && !dynamic_cast<const engine::AudioSource*>(part.get()) &&
        !dynamic_cast<const SFXInstance*>(part.get()))
      return false;
  return true;
}
}  // namespace

// At the scene root, as a copy made without a parent; the caller places it.
SFXInstance* SFX::MakeInstance(const SFXInstance& prefab, engine::Transform* parent) {
  engine::Scene* scene = parent ? parent->gameObject().scene() : engine::Scene::current();
  // Copies made here get no madeFrom, so they are destroyed when they end.
  if (!scene || !Reusable(prefab.gameObject())) return engine::instantiate(prefab);
  SFXInstance* instance = nullptr;
  Pooling::TemplatePool& pool = scene->subsystem<Pooling::TemplatePool>();
  engine::GameObject* kept = pool.Take(prefab.gameObject(), nullptr);
  if (!kept) kept = pool.TakeSpare(prefab.gameObject(), nullptr);
  if (kept) instance = kept->getComponent<SFXInstance>();
  if (!instance) instance = engine::instantiate(prefab);
  // Set on fresh copies too, since this is how they enter the pool at their end.
  instance->madeFrom = const_cast<SFXInstance*>(&prefab);
  return instance;
}

// Flat, unpositioned sound. madeFrom stays empty, so the object is destroyed rather than pooled.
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
const engine::Reflect<SFX> reflectSFX{"SFX", [](auto& r) {
                                        r.field("customPrefab", &SFX::customPrefab)
                                            .field("clip", &SFX::clip)
                                            .field("group", &SFX::group)
                                            .field("maxVoices", &SFX::maxVoices);
                                      }};
}  // namespace

}  // namespace VORN::OndraToolkit
