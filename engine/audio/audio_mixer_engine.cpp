/*
 * Renders one scene's playing sources into an interleaved stereo buffer. For each source, render()
 * works out a playback step and two gains, then mix() adds the resampled clip, and limit() finally
 * holds the sum under a ceiling. Playheads live in the sources and the limiter's envelope in the
 * engine, so consecutive buffers continue each other and must be rendered in order.
 */
#include "engine/audio/audio_mixer_engine.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <stdexcept>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/transform.h"

namespace engine {

namespace {
// Peaks above this all duck to the ceiling; capping them keeps a wild sample from holding
// the gain down for seconds.
constexpr float kPeakCap = 64.0f;

// 0..1; NaN counts as 0.
float unit(float value) { return value > 0.0f ? std::min(value, 1.0f) : 0.0f; }

// Holds one entry per engine, so a scene with two engines is listed twice and stays attached until
// both are gone.
std::vector<const Scene*>& attachedScenes() {
  static std::vector<const Scene*> scenes;
  return scenes;
}
}  // namespace

AudioMixerEngine::AudioMixerEngine(Scene& scene, int sampleRate) : scene_(&scene), sampleRate_(sampleRate) {
  if (sampleRate <= 0) throw std::invalid_argument("mixer engine: the sample rate must be positive");
  // The envelope is multiplied by this once per frame, which lets it fall to 1/e, about 37%, over
  // the release time.
  release_ = std::exp(-1.0f / (kLimiterReleaseSeconds * static_cast<float>(sampleRate)));
  attachedScenes().push_back(scene_);
}

AudioMixerEngine::~AudioMixerEngine() {
  auto& scenes = attachedScenes();
  scenes.erase(std::find(scenes.begin(), scenes.end(), scene_));
}

bool AudioMixerEngine::attached(const Scene* scene) {
  const auto& scenes = attachedScenes();
  return std::find(scenes.begin(), scenes.end(), scene) != scenes.end();
}

void AudioMixerEngine::render(std::span<float> stereo) {
  // Cleared first because mix() adds to the buffer; a paused call then returns plain silence.
  std::fill(stereo.begin(), stereo.end(), 0.0f);
  if (AudioListener::paused()) return;
  const std::size_t frames = stereo.size() / 2;
  const AudioListener* listener = AudioListener::of(scene_);
  for (AudioSource* source : AudioSource::enabledSources(scene_)) {
    if (!source->playing_ || source->scene() != scene_) continue;
    const AudioClip* clip = source->clip.get();
    // mix() needs at least one frame to read.
    if (!clip || clip->frames() == 0) {
      source->stop();
      continue;
    }
    // Clip frames per output frame: a 22050 Hz clip at pitch 1 in a 44100 Hz output steps by 0.5.
    // A negative or NaN pitch gives 0, so the playhead stands still.
    const double step = std::max(0.0f, source->pitch) * static_cast<double>(clip->sampleRate()) / sampleRate_;
    const Gains g = listener ? gains(*source, *listener) : Gains{0.0f, 0.0f};
    // An inaudible source still keeps time, but skips mix(), whose read of samples() would make a
    // lazy clip compute them.
    if (g.left == 0.0f && g.right == 0.0f)
      source->advance(step * static_cast<double>(frames));
    else
      mix(*source, *clip, step, g, stereo);
  }
  limit(stereo);
}

void AudioMixerEngine::limit(std::span<float> stereo) {
  for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
    float& left = stereo[i];
    float& right = stereo[i + 1];
    // NaN is removed before the peak is taken, as it could otherwise reach the shared gain and
    // spoil the other channel.
    if (std::isnan(left)) left = 0.0f;
    if (std::isnan(right)) right = 0.0f;
    const float peak = std::min(std::max(std::abs(left), std::abs(right)), kPeakCap);
    // Rises at once with a peak and falls slowly afterwards, so the gain does not jump back
    // between loud samples.
    envelope_ = std::max(peak, envelope_ * release_);
    if (envelope_ <= kLimiterCeiling) continue;
    // One gain for both channels keeps the stereo balance.
    const float gain = kLimiterCeiling / envelope_;
    // The clamp catches what the capped peak lets through: a sample of 128 is scaled by ceiling /
    // 64 and would still be twice the ceiling.
    left = std::clamp(left * gain, -kLimiterCeiling, kLimiterCeiling);
    right = std::clamp(right * gain, -kLimiterCeiling, kLimiterCeiling);
  }
}

AudioMixerEngine::Gains AudioMixerEngine::gains(const AudioSource& source, const AudioListener& listener) const {
  const AudioMixerGroup* group = source.outputGroup.get();
  const float level = unit(source.volume) * (group ? group->gain() : 1.0f) * AudioListener::volume();
  const float blend = unit(source.spatialBlend);
  // Silent or fully non-positional sources need no distance or direction.
  if (level == 0.0f || blend == 0.0f) return {level, level};

  const glm::vec3 offset = source.transform().position() - listener.transform().position();
  const float distance = glm::length(offset);
  const float nearest = std::max(1e-3f, source.minDistance);
  // Full level up to the nearest distance, then falling as its inverse until maxDistance, where it
  // stays. With 1 and 10, distance 4 gives 0.25 and distance 50 gives 0.1. The inner max keeps the
  // clamp's bounds in order.
  const float attenuation = nearest / std::clamp(distance, nearest, std::max(nearest, source.maxDistance));
  // Positive towards the listener's right; a source at the listener's own position has no
  // direction and stays centred.
  const float pan = distance > 1e-6f ? glm::dot(offset / distance, listener.transform().right()) : 0.0f;
  // Only the ear turned away gets quieter: pan 0.5 gives left 0.5 and right 1, before attenuation.
  const float left = attenuation * std::min(1.0f, 1.0f - pan);
  const float right = attenuation * std::min(1.0f, 1.0f + pan);
  // The blend fades between the plain level and the positional one: blend 0.5 with left 0.5 gives
  // 0.75 of the level.
  const Gains g{level * (1.0f - blend + blend * left), level * (1.0f - blend + blend * right)};
  return g.left >= 0.0f && g.right >= 0.0f ? g : Gains{0.0f, 0.0f};  // a broken position is silent, not noise
}

void AudioMixerEngine::mix(AudioSource& source, const AudioClip& clip, double step, Gains g,
                           std::span<float> stereo) const {
  const float* data = clip.samples().data();
  const int channels = clip.channels();
  const int length = clip.frames();
  const std::size_t frames = stereo.size() / 2;
  double position = source.position_;
  for (std::size_t i = 0; i < frames; ++i) {
    const int i0 = std::min(static_cast<int>(position), length - 1);
    // The neighbour to interpolate towards: a loop wraps to frame 0 for a smooth join, a one-shot
    // holds its last frame.
    const int i1 = i0 + 1 < length ? i0 + 1 : (source.loop ? 0 : i0);
    const float t = static_cast<float>(position - i0);
    const float* a = data + static_cast<std::size_t>(i0) * channels;
    const float* b = data + static_cast<std::size_t>(i1) * channels;
    const float left = a[0] + (b[0] - a[0]) * t;
    const float right = channels == 2 ? a[1] + (b[1] - a[1]) * t : left;
    stereo[2 * i] += left * g.left;
    stereo[2 * i + 1] += right * g.right;
    position += step;
    if (position < length) continue;
    // Returns without the store below, so the position is left to stop(); the rest of the buffer
    // keeps what other sources added.
    if (!source.loop) return source.stop();
    // The remainder is kept, even when one step passes the clip several times: length 4 and
    // position 13.5 continue at 1.5.
    position = std::fmod(position, static_cast<double>(length));
  }
  source.position_ = position;
}

}  // namespace engine
