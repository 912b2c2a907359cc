/*
 * Computes a group's gain by walking up its parents, and finds groups by their exposed names to
 * read or write their volumes. The volume stays in dB in the group asset and is converted each
 * time gain() is called, so a written level counts from the next call on.
 */
#include "engine/audio/audio_mixer.h"

#include "engine/audio/decibels.h"
#include "engine/core/reflection.h"

namespace engine {

namespace {
constexpr int kMaxGroupDepth = 16;
}  // namespace

float AudioMixerGroup::gain() const {
  float g = 1.0f;
  const AudioMixerGroup* group = this;
  // The depth limit ends a parent cycle: two groups that are each other's parent are counted eight
  // times each. In a plain chain, gains of 0.5 and 0.5 give 0.25.
  for (int depth = 0; group && depth < kMaxGroupDepth; ++depth, group = group->parent.get())
    g *= dbToGain(group->volume);
  return g;
}

AudioMixerGroup* AudioMixer::exposing(std::string_view name) const {
  // Groups that are not exposed have an empty parameter, so an empty name would match one of them.
  if (name.empty()) return nullptr;
  // Empty references are skipped, and the first group in list order wins when several share a
  // name.
  for (const Ref<AudioMixerGroup>& ref : groups)
    if (AudioMixerGroup* group = ref.get(); group && group->volumeParameter == name) return group;
  return nullptr;
}

bool AudioMixer::setFloat(std::string_view name, float db) {
  AudioMixerGroup* group = exposing(name);
  if (!group) return false;
  group->volume = db;
  return true;
}

bool AudioMixer::getFloat(std::string_view name, float& db) const {
  const AudioMixerGroup* group = exposing(name);
  if (!group) return false;
  db = group->volume;
  return true;
}

namespace {
const Reflect<AudioMixerGroup, Asset> reflectAudioMixerGroup{"AudioMixerGroup", [](auto& r) {
                                                               r.field("parent", &AudioMixerGroup::parent)
                                                                   .field("volume", &AudioMixerGroup::volume)
                                                                   .field("volumeParameter",
                                                                          &AudioMixerGroup::volumeParameter);
                                                             }};
const Reflect<AudioMixer, Asset> reflectAudioMixer{"AudioMixer",
                                                   [](auto& r) { r.field("groups", &AudioMixer::groups); }};
}  // namespace

}  // namespace engine
