#pragma once
// The mixer engine: renders a scene's playing sources into interleaved stereo floats at an
// output sample rate, and by doing so moves their playheads (see audio_source.h). The audio
// device calls it on the main thread; tests call it to inspect the mix.
//
// Per source: volume (clamped to 0..1), pitch by resampling with linear interpolation, the
// output group's gain in dB with its parents', positional attenuation and panning by
// spatial blend, then the listener's master volume. Without an enabled listener the scene
// renders silence (playheads still move); while the listener is paused it renders silence
// and nothing moves.
//
// The master bus ends in a peak limiter: a mix that stays under kLimiterCeiling passes
// untouched; louder peaks pull the gain down at once (both channels together) and it
// recovers over kLimiterReleaseSeconds, so no sample ever reaches full scale and a burst
// of sounds ducks the mix instead of clipping it. A sample that is not a number is silence.
//
// While an engine exists it is attached to its scene and drives the scene's playheads; it
// must not outlive the scene.

#include <span>

namespace engine {

class AudioClip;
class AudioListener;
class AudioSource;
class Scene;

class AudioMixerEngine {
 public:
  static constexpr float kLimiterCeiling = 0.89125f;  // -1 dBFS
  static constexpr float kLimiterReleaseSeconds = 0.08f;

  AudioMixerEngine(Scene& scene, int sampleRate);
  ~AudioMixerEngine();
  AudioMixerEngine(const AudioMixerEngine&) = delete;
  AudioMixerEngine& operator=(const AudioMixerEngine&) = delete;

  int sampleRate() const { return sampleRate_; }

  // Overwrites stereo (left, right, left, right...; its size is twice the frame count) with
  // the mix of the next frames and moves the playheads by as many frames. Allocates nothing.
  void render(std::span<float> stereo);

  // True while an engine drives the scene's playheads.
  static bool attached(const Scene* scene);

 private:
  struct Gains {
    float left;
    float right;
  };
  Gains gains(const AudioSource& source, const AudioListener& listener) const;
  void mix(AudioSource& source, const AudioClip& clip, double step, Gains gains, std::span<float> stereo) const;
  void limit(std::span<float> stereo);

  Scene* scene_;
  int sampleRate_;
  float release_;          // per-frame decay of the limiter's envelope
  float envelope_ = 0.0f;  // the limiter's recent peak
};

}  // namespace engine
