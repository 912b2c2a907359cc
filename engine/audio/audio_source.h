#pragma once
// Audio sources: play a clip into a mixer group at a volume and pitch, as plain stereo
// sound or, with spatial blend towards 1, heard from the source's position relative to
// the scene's listener (attenuated with distance beyond minDistance, panned left/right).
//
// Who moves the playhead: while a mixer engine is attached to the scene (the audio device,
// or a test rendering the mix), its render moves every playing source by the frames it
// mixed. Otherwise (headless, or no audio device) each source moves itself in update() by
// the frame's real time. Either way a non-looping source stops on its own when its clip
// ends, and a looping one wraps. Pitch scales the rate (2 plays twice as fast and an
// octave up); a pitch of 0 or below holds the playhead.
//
// Only an enabled source on an active object plays: play() does nothing otherwise, and
// disabling or deactivating a source stops it. With playOnAwake it plays each time it
// becomes enabled.

#include <cstddef>
#include <span>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/component.h"

namespace engine {

struct AudioWorld;

class AudioSource : public Component {
 public:
  Ref<AudioClip> clip;
  Ref<AudioMixerGroup> outputGroup;  // none: straight to the listener
  float volume = 1.0f;               // 0..1
  float pitch = 1.0f;
  float spatialBlend = 0.0f;   // 0: plain stereo, 1: fully positional
  float minDistance = 1.0f;    // full volume up to this distance
  float maxDistance = 500.0f;  // no further attenuation beyond it
  bool loop = false;
  bool playOnAwake = true;

  ~AudioSource() override;

  // Starts the clip from its beginning (restarts a playing one).
  void play();
  void stop();
  bool isPlaying() const { return playing_; }
  // Seconds into the clip.
  float time() const;

  void onEnable() override;
  void onDisable() override;
  void update() override;

  // Every enabled source on an active object of the scene (of the current scene without
  // one), in no particular order.
  static std::span<AudioSource* const> enabledSources(const Scene* scene);
  static std::span<AudioSource* const> enabledSources();

 private:
  friend class AudioMixerEngine;
  // Moves the playhead by a number of clip frames: wraps when looping, stops at the end.
  void advance(double clipFrames);
  void unlist();

  double position_ = 0.0;  // in clip frames
  bool playing_ = false;
  AudioWorld* world_ = nullptr;  // where it is listed
  std::ptrdiff_t listIndex_ = -1;
};

}  // namespace engine
