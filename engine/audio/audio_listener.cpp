#include "engine/audio/audio_listener.h"

#include <algorithm>

#include "engine/core/reflection.h"

namespace engine {

std::vector<AudioListener*>& AudioListener::listed() {
  static std::vector<AudioListener*> listeners;
  return listeners;
}

AudioListener::~AudioListener() { unlist(); }

AudioListener* AudioListener::of(const Scene* scene) {
  for (AudioListener* listener : listed())
    if (listener->scene() == scene) return listener;
  return nullptr;
}

void AudioListener::setVolume(float volume) { volume_ = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f; }

void AudioListener::onEnable() {
  if (listed_) return;
  listed().push_back(this);
  listed_ = true;
}

void AudioListener::onDisable() { unlist(); }

void AudioListener::unlist() {
  if (!listed_) return;
  std::erase(listed(), this);
  listed_ = false;
}

namespace {
const Reflect<AudioListener, Component> reflectAudioListener{"AudioListener", [](auto&) {}};
}  // namespace

}  // namespace engine
