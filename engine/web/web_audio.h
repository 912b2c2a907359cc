#pragma once
// The browser's sound output: the scene's mix played through Web Audio. Each frame, at the
// scene's render hook, the mixer engine renders enough to keep about a frame and a buffer
// queued ahead of what the audio context has played, and the page schedules the chunks
// back to back. Browsers start an audio context only after the user touches the page: the
// page resumes it on the first touch, click or key. While the context is suspended (before
// that touch, on a hidden page) nothing is consumed, so the playheads wait with it.
// Without Web Audio one warning is logged and the game goes on silent.

#include <memory>
#include <vector>

#include "engine/core/event.h"
#include "engine/platform/platform.h"

namespace engine {

class AudioMixerEngine;
class Scene;

class WebAudioOut : public AudioOut {
 public:
  explicit WebAudioOut(Scene& scene);
  ~WebAudioOut() override;
  WebAudioOut(const WebAudioOut&) = delete;
  WebAudioOut& operator=(const WebAudioOut&) = delete;

  bool isOpen() const override { return sampleRate_ > 0; }
  int sampleRate() const override { return sampleRate_; }
  void pump() override;
  // A hidden page suspends the context (silence); a visible one resumes it.
  void setSuspended(bool suspended);

 private:
  Scene& scene_;
  int sampleRate_ = 0;
  int targetFrames_ = 0;
  std::unique_ptr<AudioMixerEngine> mixer_;
  std::vector<float> chunk_;
  Subscription renderHook_ = 0;
};

}  // namespace engine
