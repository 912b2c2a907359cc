/*
 * Lists each enabled listener in its scene's AudioWorld, in the order of enabling; the front one
 * is heard, and when it leaves the next takes over.
 */
#include "engine/audio/audio_listener.h"

#include <algorithm>

#include "engine/audio/audio_world.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"

namespace engine {

// Leaves no dangling pointer in the list if no disable came first.
AudioListener::~AudioListener() { unlist(); }

AudioListener* AudioListener::of(const Scene* scene) {
  const AudioWorld* world = scene ? scene->findSubsystem<AudioWorld>() : nullptr;
  return world && !world->listeners.empty() ? world->listeners.front() : nullptr;
}

// NaN fails the comparison and becomes 0.
void AudioListener::setVolume(float volume) { volume_ = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f; }

void AudioListener::onEnable() {
  // Already listed: a second entry would outlive unlist()'s bookkeeping of a single world.
  if (world_) return;
  world_ = &scene()->subsystem<AudioWorld>();
  world_->listeners.push_back(this);
}

void AudioListener::onDisable() { unlist(); }

void AudioListener::unlist() {
  if (!world_) return;
  std::erase(world_->listeners, this);
  world_ = nullptr;
}

namespace {
const Reflect<AudioListener, Component> reflectAudioListener{"AudioListener", [](auto&) {}};
}  // namespace

}  // namespace engine
