#pragma once
// Audio clips: PCM samples as floats in [-1, 1], interleaved by channel (mono or stereo),
// at the clip's own sample rate. Clips are shared assets; nothing changes them once made.

#include <string>
#include <vector>

#include "engine/core/asset.h"

namespace engine {

class AudioClip : public Asset {
 public:
  AudioClip() = default;
  AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  // Sample frames (one sample per channel each).
  int frames() const { return frames_; }
  // Duration in seconds.
  float length() const { return sampleRate_ > 0 ? static_cast<float>(frames_) / sampleRate_ : 0.0f; }
  const std::vector<float>& samples() const { return samples_; }

 private:
  int sampleRate_ = 44100;
  int channels_ = 1;
  int frames_ = 0;
  std::vector<float> samples_;
};

}  // namespace engine
