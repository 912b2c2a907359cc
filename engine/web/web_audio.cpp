#include "engine/web/web_audio.h"

#include <emscripten.h>

#include <algorithm>
#include <span>

#include "engine/audio/audio_mixer_engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {
namespace {

constexpr int kChannels = 2;
constexpr int kChunkFrames = 1024;

// Opens the page's audio context; its sample rate, 0 without Web Audio.
// clang-format off
EM_JS(int, sa_audio_open, (), {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  const ctx = new Context();
  Module.saAudio = {ctx : ctx, next : 0, hidden : false};
  const resume = function() {
    if (!Module.saAudio.hidden && ctx.state != "running") ctx.resume();
  };
  for (const type of ["touchend", "mousedown", "keydown"]) document.addEventListener(type, resume, true);
  return ctx.sampleRate | 0;
});
// clang-format on

// Frames scheduled and not played yet; a suspended context counts as full.
// clang-format off
EM_JS(int, sa_audio_queued, (int target), {
  const a = Module.saAudio;
  if (a.ctx.state != "running") return target;
  return Math.max(0, Math.round((a.next - a.ctx.currentTime) * a.ctx.sampleRate));
});
// clang-format on

// Schedules frames of interleaved stereo right after what is queued.
// clang-format off
EM_JS(void, sa_audio_push, (const float* samples, int frames), {
  const a = Module.saAudio;
  const buffer = a.ctx.createBuffer(2, frames, a.ctx.sampleRate);
  const left = buffer.getChannelData(0), right = buffer.getChannelData(1);
  const base = samples >> 2;
  for (let i = 0; i < frames; ++i) {
    left[i] = HEAPF32[base + 2 * i];
    right[i] = HEAPF32[base + 2 * i + 1];
  }
  const node = a.ctx.createBufferSource();
  node.buffer = buffer;
  node.connect(a.ctx.destination);
  const at = Math.max(a.next, a.ctx.currentTime + 0.01);
  node.start(at);
  a.next = at + frames / a.ctx.sampleRate;
});
// clang-format on

// clang-format off
EM_JS(void, sa_audio_suspend, (int suspended), {
  const a = Module.saAudio;
  a.hidden = !!suspended;
  if (suspended)
    a.ctx.suspend();
  else
    a.ctx.resume();
});
// clang-format on

}  // namespace

WebAudioOut::WebAudioOut(Scene& scene) : scene_(scene) {
  sampleRate_ = sa_audio_open();
  if (sampleRate_ <= 0) {
    sampleRate_ = 0;
    logWarning("Audio disabled (no Web Audio in this browser), the game goes on silent");
    return;
  }
  // A chunk plus two frames at 60 per second: enough to ride out frame jitter.
  targetFrames_ = kChunkFrames + sampleRate_ / 30;
  mixer_ = std::make_unique<AudioMixerEngine>(scene_, sampleRate_);
  chunk_.assign(static_cast<std::size_t>(kChunkFrames) * kChannels, 0.0f);
  renderHook_ = scene_.render.subscribe([this] { pump(); });
}

WebAudioOut::~WebAudioOut() {
  if (renderHook_) scene_.render.unsubscribe(renderHook_);
}

void WebAudioOut::pump() {
  if (!isOpen()) return;
  int queued = sa_audio_queued(targetFrames_);
  while (queued < targetFrames_) {
    const int frames = std::min(kChunkFrames, targetFrames_ - queued);
    const std::span<float> chunk(chunk_.data(), static_cast<std::size_t>(frames) * kChannels);
    mixer_->render(chunk);
    sa_audio_push(chunk.data(), frames);
    queued += frames;
  }
}

void WebAudioOut::setSuspended(bool suspended) {
  if (isOpen()) sa_audio_suspend(suspended ? 1 : 0);
}

}  // namespace engine
