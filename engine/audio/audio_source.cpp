/*
 * Keeps a source's playhead, measured in clip frames, and its place in the scene's AudioWorld
 * list. Enabling lists the source and may start it; disabling or destroying it takes it off, and
 * play() ignores a source that is not listed. The playhead moves through advance(), which update()
 * calls only while no mixer engine is attached to the scene, so that the engine and the source do
 * not both move it.
 */
#include "engine/audio/audio_source.h"

#include <cmath>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer_engine.h"
#include "engine/audio/audio_world.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"

namespace engine {

std::span<AudioSource* const> AudioSource::enabledSources(const Scene* scene) {
  const AudioWorld* world = scene ? scene->findSubsystem<AudioWorld>() : nullptr;
  if (!world) return {};
  return world->sources;
}

std::span<AudioSource* const> AudioSource::enabledSources() { return enabledSources(Scene::current()); }

AudioSource::~AudioSource() { unlist(); }

void AudioSource::play() {
  const AudioClip* c = clip.get();
  if (listIndex_ < 0 || !c || c->frames() == 0) return;
  position_ = 0.0;
  playing_ = true;
}

void AudioSource::stop() {
  playing_ = false;
  position_ = 0.0;
}

float AudioSource::time() const {
  const AudioClip* c = clip.get();
  return c ? static_cast<float>(position_ / c->sampleRate()) : 0.0f;
}

void AudioSource::advance(double clipFrames) {
  const AudioClip* c = clip.get();
  if (!c || c->frames() == 0) return stop();
  position_ += std::max(0.0, clipFrames);
  const double length = c->frames();
  if (position_ < length) return;
  // A looping playhead keeps its overshoot: at frame 95 of 100, a step of 10 gives 105 and fmod
  // leaves 5. A step longer than several clip lengths wraps just as well.
  if (loop)
    position_ = std::fmod(position_, length);
  else
    stop();
}

void AudioSource::onEnable() {
  if (listIndex_ < 0) {
    world_ = &scene()->subsystem<AudioWorld>();
    listIndex_ = static_cast<std::ptrdiff_t>(world_->sources.size());
    world_->sources.push_back(this);
  }
  // Must follow the listing above, since play() ignores a source whose listIndex_ is negative.
  if (playOnAwake) play();
}

void AudioSource::onDisable() {
  stop();
  unlist();
}

void AudioSource::update() {
  if (!playing_ || AudioListener::paused() || AudioMixerEngine::attached(scene())) return;
  const AudioClip* c = clip.get();
  if (!c) return stop();
  // For example, 0.02 s of a 44100 Hz clip at pitch 2 moves the playhead 1764 frames.
  advance(scene()->clock().unscaledDeltaTime * c->sampleRate() * std::max(0.0f, pitch));
}

void AudioSource::unlist() {
  if (listIndex_ < 0) return;
  auto& sources = world_->sources;
  // Moves the last entry into the gap, so removal needs no search or shifting. If this source is
  // itself the last, it is moved onto itself, so listIndex_ may only be reset afterwards.
  sources[listIndex_] = sources.back();
  sources[listIndex_]->listIndex_ = listIndex_;
  sources.pop_back();
  listIndex_ = -1;
  world_ = nullptr;
}

namespace {
const Reflect<AudioSource, Component> reflectAudioSource{"AudioSource", [](auto& r) {
                                                           r.field("clip", &AudioSource::clip)
                                                               .field("outputGroup", &AudioSource::outputGroup)
                                                               .field("volume", &AudioSource::volume)
                                                               .field("pitch", &AudioSource::pitch)
                                                               .field("spatialBlend", &AudioSource::spatialBlend)
                                                               .field("minDistance", &AudioSource::minDistance)
                                                               .field("maxDistance", &AudioSource::maxDistance)
                                                               .field("loop", &AudioSource::loop)
                                                               .field("playOnAwake", &AudioSource::playOnAwake)
                                                               .operation("Play", &AudioSource::play)
                                                               .operation("Stop", &AudioSource::stop);
                                                         }};
}  // namespace

}  // namespace engine
