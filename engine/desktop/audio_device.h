#pragma once
// The sound output: an SDL audio device that plays a scene's mix.
//
// The game's code stays on the main thread: at the end of every frame (the scene's render
// hook) the device's mixer engine renders enough frames to keep about a frame and a device
// buffer queued ahead, and hands them to SDL's queue, which SDL's audio thread drains. So
// the playheads move with what the device consumes, and a stalled frame loop holds the
// sound rather than skipping it.
//
// When no device can be opened (no sound card, no driver), or the device is lost while
// running, one warning is logged and the game goes on silent: no mixer engine is attached
// then, and sources move their playheads with the frame's real time (see audio_source.h).
// The device must not outlive its scene.

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/core/event.h"
#include "engine/platform/platform.h"

namespace engine {

class AudioMixerEngine;
class Scene;

class AudioDevice : public AudioOut {
 public:
  explicit AudioDevice(Scene& scene, int preferredSampleRate = 48000);
  ~AudioDevice() override;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  bool isOpen() const override { return device_ != 0; }
  // The rate the device plays at (0 when closed).
  int sampleRate() const override { return sampleRate_; }
  // Frames rendered and handed to the device since it opened.
  long long framesQueued() const { return framesQueued_; }

  // Tops the device's queue up with the mix; called from the scene's render hook.
  void pump() override;

 private:
  void open(int preferredSampleRate);
  void close();
  void fail(const char* what);

  Scene& scene_;
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
  int sampleRate_ = 0;
  int targetFrames_ = 0;
  long long framesQueued_ = 0;
  std::unique_ptr<AudioMixerEngine> mixer_;
  std::vector<float> chunk_;
  Subscription renderHook_ = 0;
};

}  // namespace engine
