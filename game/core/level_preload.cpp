/*
 * Fills the pools a level will draw from, in two passes. LevelTemplates first walks the section
 * templates and the templates their components refer to, gathering the distinct elements and
 * effects. PreloadLevel then reserves copies of these, and adds up the sounds of the effects per
 * template so that each sound template is reserved once with its full count.
 */
#include "game/core/level_preload.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/boss/boss.h"
#include "game/boss/boss_picker.h"
#include "game/boss/boss_segments.h"
#include "game/combat/hit_target.h"
#include "game/core/core_def.h"
#include "game/core/section.h"
#include "game/swarm/splitter.h"
#include "game/swarm/swarm_elem.h"
#include "game/swarm/swarm_elem_pool.h"
#include "game/swarm/swarm_group.h"
#include "game/swarm/swarm_shape.h"
#include "game/swarm/swarm_spawner.h"
#include "toolkit/audio/sfx.h"
#include "toolkit/audio/sfx_instance.h"
#include "toolkit/effects/fx.h"
#include "toolkit/pooling/pooled_object.h"
#include "toolkit/pooling/pools_manager.h"
#include "toolkit/pooling/template_pool.h"

using VORN::OndraToolkit::FX;
using VORN::OndraToolkit::Pooling::PooledObject;
using VORN::OndraToolkit::Pooling::PoolsManager;
using VORN::OndraToolkit::Pooling::TemplatePool;

namespace {

// The templates a level reaches, each once.
class LevelTemplates {
 public:
  explicit LevelTemplates(const CoreDef& def) : def_(def) {}

  void Walk(const engine::GameObject& node) {
    if (std::find(walked_.begin(), walked_.end(), &node) != walked_.end()) return;
    // Marked before its parts are visited, so that templates leading back to themselves, such as a
    // splitter whose fragments hold the same splitter, end the recursion.
    walked_.push_back(&node);
    for (const auto& part : node.components()) Visit(*part);
    for (const engine::Transform* child : node.transform().children()) Walk(child->gameObject());
  }

  std::vector<const SwarmElem*> elements;
  std::vector<FX*> effects;

 private:
  // The first matching type decides what is followed. Groups and boss segments without a template
  // of their own count as using the swarm's default one.
  void Visit(const engine::Component& part) {
    if (const auto* group = dynamic_cast<const SwarmGroup*>(&part))
      AddElement(group->elemPrefabOverride ? group->elemPrefabOverride.get() : def_.swarmDef.elemPrefab.get());
    else if (const auto* segments = dynamic_cast<const BossSegments*>(&part))
      AddElement(segments->segmentPrefab ? segments->segmentPrefab.get() : def_.swarmDef.elemPrefab.get());
    else if (const auto* spawner = dynamic_cast<const SwarmSpawner*>(&part))
      WalkOf(spawner->shapeToSpawnPrefab.get());
    else if (const auto* splitter = dynamic_cast<const Splitter*>(&part))
      WalkOf(splitter->fragmentsPrefab.get());
    else if (const auto* picker = dynamic_cast<const BossPicker*>(&part))
      for (const auto& boss : picker->bosses) WalkOf(boss.get());
    else if (const auto* target = dynamic_cast<const HitTarget*>(&part))
      for (FX* fx : {target->hitFx.get(), target->explosionFx.get()})
        if (fx && std::find(effects.begin(), effects.end(), fx) == effects.end()) effects.push_back(fx);
  }

  void WalkOf(const engine::Component* part) {
    if (part) Walk(part->gameObject());
  }

  void AddElement(const SwarmElem* elem) {
    if (!elem || std::find(elements.begin(), elements.end(), elem) != elements.end()) return;
    elements.push_back(elem);
    // An element template may itself carry hit effects or a splitter, so it is walked like a
    // section.
    Walk(elem->gameObject());
  }

  const CoreDef& def_;
  std::vector<const engine::GameObject*> walked_;
};

// Sound templates with the copies they need: a burst of the element cap in one frame (a
// stolen voice waits for the end of the frame like any ended sound) plus the voices each
// effect playing it may keep sounding.
struct SoundNeed {
  const engine::GameObject* prototype = nullptr;
  int count = 0;
};

// The burst is counted once per template, the voices once per effect. With a cap of 100, a sound
// limited to 4 voices and played by two effects needs 100 + 4 + 4 = 108 copies; without a voice
// limit each effect adds the full cap, giving 300.
void AddSound(std::vector<SoundNeed>& needs, const VORN::OndraToolkit::SFX& sound, int cap) {
  const VORN::OndraToolkit::SFXInstance* prefab = sound.customPrefab.get();
  if (!prefab) return;
  auto it = std::find_if(needs.begin(), needs.end(),
                         [&](const SoundNeed& need) { return need.prototype == &prefab->gameObject(); });
  if (it == needs.end()) it = needs.insert(needs.end(), {&prefab->gameObject(), cap});
  it->count += sound.maxVoices > 0 ? sound.maxVoices : cap;
}

}  // namespace

void PreloadLevel(engine::Scene& scene, const std::vector<engine::Ref<Section>>& sections, const CoreDef& def) {
  const int cap = def.swarmDef.maxElemCount;
  // Every count below is built on the cap, so without one there is nothing to reserve and the walk
  // is spared.
  if (cap <= 0) return;
  LevelTemplates level(def);
  for (const engine::Ref<Section>& section : sections)
    if (section) level.Walk(section->gameObject());
  SwarmElemPool& elements = scene.subsystem<SwarmElemPool>();
  for (const SwarmElem* elem : level.elements) elements.Reserve(*elem, cap);
  PoolsManager* effects = PoolsManager::Instance().get();
  std::vector<SoundNeed> sounds;
  for (FX* fx : level.effects) {
    // An effect without a PooledObject, or with no pools manager present, is not reserved, but its
    // sound is still counted.
    if (PooledObject* pooled = fx->getComponent<PooledObject>(); pooled && effects) effects->Reserve(*pooled, cap);
    AddSound(sounds, fx->soundFx, cap);
  }
  for (const SoundNeed& need : sounds) scene.subsystem<TemplatePool>().Reserve(*need.prototype, need.count);
}
