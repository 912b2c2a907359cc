#pragma once
// Audio clips: PCM samples as floats in [-1, 1], interleaved by channel (mono or stereo),
// at the clip's own sample rate. Clips are shared assets; nothing changes them once made.
// A clip may be made lazily: its length is known at once, its samples are computed the
// first time they are read (long synthesised clips that a headless run never plays).

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/asset.h"

namespace engine {

class AudioClip : public Asset {
 public:
  AudioClip() = default;
  AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);
  // Samples made by `make` on first read; it must return frames * channels samples.
  AudioClip(std::string name, int sampleRate, int channels, int frames, std::function<std::vector<float>()> make);

  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  // Sample frames (one sample per channel each).
  int frames() const { return frames_; }
  // Duration in seconds.
  float length() const { return sampleRate_ > 0 ? static_cast<float>(frames_) / sampleRate_ : 0.0f; }
  const std::vector<float>& samples() const;

 private:
  int sampleRate_ = 44100;
  int channels_ = 1;
  int frames_ = 0;
  mutable std::vector<float> samples_;
  std::function<std::vector<float>()> make_;  // set for a lazy clip only
  mutable std::once_flag made_;
};

}  // namespace engine
