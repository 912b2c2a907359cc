/*
 * Keeps SDL's audio queue topped up to a fixed number of frames, pulling them from the mixer
 * engine in chunks. Opening settles the rate, the target, the mixer and the scratch buffer before
 * playback starts, and only an open device subscribes to the scene's render event. Failures while
 * opening and while pumping take one path, which logs and closes.
 */
#include "engine/desktop/audio_device.h"

#include <algorithm>
#include <span>
#include <string>

#include "engine/audio/audio_mixer_engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

namespace {
constexpr int kChannels = 2;
constexpr int kDeviceBufferFrames = 1024;
constexpr int kChunkFrames = 1024;
constexpr std::size_t kFrameBytes = kChannels * sizeof(float);
}  // namespace

AudioDevice::AudioDevice(Scene& scene, int preferredSampleRate) : scene_(scene) {
  open(preferredSampleRate);
  if (isOpen()) renderHook_ = scene_.render.subscribe([this] { pump(); });
}

AudioDevice::~AudioDevice() {
  if (renderHook_) scene_.render.unsubscribe(renderHook_);
  close();
}

void AudioDevice::open(int preferredSampleRate) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("no audio driver");
  // Noted so that close() gives back the subsystem only if it was really started.
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = preferredSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = kDeviceBufferFrames;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) return fail("no audio device");
  // SDL may grant another rate than the one asked for, so the target and the mixer are built from
  // this one.
  sampleRate_ = have.freq;
  // A device buffer plus two frames at 60 per second: enough to ride out frame jitter.
  targetFrames_ = have.samples + sampleRate_ / 30;
  mixer_ = std::make_unique<AudioMixerEngine>(scene_, sampleRate_);
  chunk_.assign(static_cast<std::size_t>(kChunkFrames) * kChannels, 0.0f);
  SDL_PauseAudioDevice(device_, 0);
}

void AudioDevice::close() {
  mixer_.reset();
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  sampleRate_ = 0;
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystem_ = false;
}

// Called at most once per device: it closes the device, which never reopens.
void AudioDevice::fail(const char* what) {
  // Copied before close(), whose SDL calls could overwrite the message.
  const std::string reason = SDL_GetError();
  logWarning(std::string("Audio disabled (") + what + (reason.empty() ? "" : ": " + reason) +
             "), the game goes on silent");
  close();
}

void AudioDevice::pump() {
  // The hook stays subscribed after a lost device, so later frames end here.
  if (!isOpen()) return;
  if (SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) return fail("audio device lost");
  long long queued = SDL_GetQueuedAudioSize(device_) / kFrameBytes;
  // At 48000 Hz with a 1024-frame buffer the target is 1024 + 1600 = 2624 frames: an empty queue
  // gets chunks of 1024, 1024 and 576.
  while (queued < targetFrames_) {
    const int frames = static_cast<int>(std::min<long long>(kChunkFrames, targetFrames_ - queued));
    const std::span<float> chunk(chunk_.data(), static_cast<std::size_t>(frames) * kChannels);
    mixer_->render(chunk);
    if (SDL_QueueAudio(device_, chunk.data(), static_cast<Uint32>(chunk.size_bytes())) != 0)
      return fail("audio queue refused the mix");
    queued += frames;
    framesQueued_ += frames;
  }
}

}  // namespace engine
