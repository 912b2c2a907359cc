#pragma once
// A sound effect as other components author it inline: a clip, an output group and an
// optional instance template. Each Play puts a scene object in place that plays the sound
// once and removes itself when it ends (SFXInstance). Copies of a template made of nothing
// but an audio source and the instance are kept when they end and made new copies by later
// plays of it (see toolkit/pooling/template_pool.h): handles to an ended sound read dead
// all the same. With maxVoices, a play
// first stops the oldest sounds of the same clip until fewer than that many play, so a
// burst of one sound never stacks more than maxVoices copies.

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "toolkit/audio/sfx_instance.h"

namespace VORN::OndraToolkit {

class SFX {
 public:
  engine::Ref<SFXInstance> customPrefab;  // instantiated instead of a default sound object
  engine::Ref<engine::AudioClip> clip;    // overrides the template's clip
  engine::Ref<engine::AudioMixerGroup> group;
  int maxVoices = 0;  // 0: no limit

  // A playing instance at parent's origin, named "SFX_" and its clip's name; none when
  // neither a clip nor a template is set.
  SFXInstance* Play(engine::Transform* parent) const;

 private:
  static SFXInstance* CreateDefaultInstance();
  static SFXInstance* MakeInstance(const SFXInstance& prefab, engine::Transform* parent);
  void StealVoices(const engine::AudioClip* played, const engine::Scene* scene) const;
};

}  // namespace VORN::OndraToolkit
