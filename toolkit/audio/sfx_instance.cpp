/*
 * Sets the pitch of one playing sound and disposes of its object when the sound is over. Both the
 * per-frame check and the disabling of the object lead to DestroySelf, which picks between the
 * template pool and destruction by madeFrom.
 */
#include "toolkit/audio/sfx_instance.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "toolkit/pooling/template_pool.h"
#include "toolkit/singletons/components_utils.h"

namespace VORN::OndraToolkit {
namespace {
constexpr float kSemitoneStep = 1.06f;
}  // namespace

// Replaces the pitch rather than multiplying it, so repeated calls do not add up; 0 gives the
// normal pitch of 1.
void SFXInstance::RisingPitchShiftingSemiTone(int semitoneCount) {
  if (engine::AudioSource* source = audioSource.get())
    source->pitch = std::pow(kSemitoneStep, static_cast<float>(semitoneCount));
}

void SFXInstance::RisingPitchShiftingScale(std::span<const int> scale, int count) {
  // With majorScale and count 3 the sum is 2 + 2 + 1 = 5 semitones, a pitch of about 1.34. An
  // empty table or a count below 1 leaves 0.
  int semitones = 0;
  if (!scale.empty())
    for (int i = 0; i < count; ++i) semitones += scale[static_cast<std::size_t>(i) % scale.size()];
  RisingPitchShiftingSemiTone(semitones);
}

void SFXInstance::awake() { ComponentsUtils::GetRequiredComponent(this, audioSource); }

void SFXInstance::update() {
  if (!autoDestroyOnEnd) return;
  const engine::AudioSource* source = audioSource.get();
  // A missing source counts as ended, so a silent instance does not linger.
  if (!source || !source->isPlaying()) DestroySelf();
}

void SFXInstance::onDisable() {
  if (autoDestroyOnEnd) DestroySelf();
}

void SFXInstance::DestroySelf() {
  engine::Scene* s = scene();
  if (!s) return;
  if (const SFXInstance* prefab = madeFrom.get())
    s->subsystem<Pooling::TemplatePool>().Release(gameObject(), prefab->gameObject());
  else
    s->destroy(&gameObject());
}

namespace {
const engine::Reflect<SFXInstance, engine::Component> reflectSFXInstance{
    "SFXInstance", [](auto& r) {
      r.field("autoDestroyOnEnd", &SFXInstance::autoDestroyOnEnd)
          .field("audioSource", &SFXInstance::audioSource)
          .operation("RisingPitchShiftingSemiTone", &SFXInstance::RisingPitchShiftingSemiTone);
    }};
}  // namespace

}  // namespace VORN::OndraToolkit
