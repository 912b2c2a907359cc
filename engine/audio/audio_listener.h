#pragma once
// The listener: the ears of a scene and the master switch of its sound. A scene renders
// sound only while it has an enabled listener on an active object (the first one enabled,
// when there are several); positional sources are heard from its transform.
//
// Process-wide, for every scene: a master volume (0..1) and a pause. While paused nothing
// is heard and no source's playhead moves; sources stay playing.

#include <atomic>

#include "engine/core/component.h"

namespace engine {

struct AudioWorld;

class AudioListener : public Component {
 public:
  ~AudioListener() override;

  // The listener that hears the scene, nullptr when it has none.
  static AudioListener* of(const Scene* scene);

  static float volume() { return volume_.load(std::memory_order_relaxed); }
  static void setVolume(float volume);
  static bool paused() { return paused_.load(std::memory_order_relaxed); }
  static void setPaused(bool paused) { paused_.store(paused, std::memory_order_relaxed); }

  void onEnable() override;
  void onDisable() override;

 private:
  void unlist();
  // Atomics: games on other threads (or the audio thread) read them.
  static inline std::atomic<float> volume_{1.0f};
  static inline std::atomic<bool> paused_{false};
  AudioWorld* world_ = nullptr;  // where it is listed
};

}  // namespace engine
