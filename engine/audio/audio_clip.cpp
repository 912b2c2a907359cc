#include "engine/audio/audio_clip.h"

#include <stdexcept>

#include "engine/core/reflection.h"

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)) {
  if (sampleRate <= 0 || channels < 1 || channels > 2 || samples_.size() % channels != 0)
    throw std::invalid_argument("audio clip '" + name + "': needs a positive rate and whole mono or stereo frames");
  frames_ = static_cast<int>(samples_.size() / channels);
  setName(std::move(name));
}

namespace {
// Clips are made in code (see clip_synth.h) and referenced from content by name.
const Reflect<AudioClip, Asset> reflectAudioClip{"AudioClip", [](auto&) {}};
}  // namespace

}  // namespace engine
