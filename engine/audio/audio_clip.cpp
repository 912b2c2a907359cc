/*
 * Builds clips from ready samples or from a function that makes them on first read. Both
 * constructors check the format before naming the asset, and samples() hides the difference from
 * its callers.
 */
#include "engine/audio/audio_clip.h"

#include <stdexcept>

#include "engine/core/reflection.h"

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)) {
  // The order matters: channels is known to be 1 or 2 before it divides. Five samples in stereo
  // are refused, as they end in half a frame.
  if (sampleRate <= 0 || channels < 1 || channels > 2 || samples_.size() % channels != 0)
    throw std::invalid_argument("audio clip '" + name + "': needs a positive rate and whole mono or stereo frames");
  frames_ = static_cast<int>(samples_.size() / channels);
  setName(std::move(name));
}

AudioClip::AudioClip(std::string name, int sampleRate, int channels, int frames,
                     std::function<std::vector<float>()> make)
    : sampleRate_(sampleRate), channels_(channels), frames_(frames), make_(std::move(make)) {
  if (sampleRate <= 0 || channels < 1 || channels > 2 || frames < 0 || !make_)
    throw std::invalid_argument("audio clip '" + name + "': needs a positive rate, mono or stereo and a maker");
  setName(std::move(name));
}

const std::vector<float>& AudioClip::samples() const {
  // call_once makes concurrent first readers wait for one result; if the maker throws, the next
  // read tries again.
  if (make_)
    std::call_once(made_, [this] {
      samples_ = make_();
      // Cuts the result or pads it with silence, so readers can rely on frames() * channels()
      // samples.
      samples_.resize(static_cast<std::size_t>(frames_) * channels_);
    });
  return samples_;
}

namespace {
// Clips are made in code (see clip_synth.h) and referenced from content by name.
const Reflect<AudioClip, Asset> reflectAudioClip{"AudioClip", [](auto&) {}};
}  // namespace

}  // namespace engine
