#pragma once
// The mixer: groups that sources send their output to, each with a volume in dB under an
// optional parent group (a group's gain is the product of its own and its ancestors'
// gains), and exposed parameters: a group's volume can be published under a name and then
// read and written by that name. Levels written at run time live in the assets, shared by
// every source that sends to them.
//
// Content: one file per group and one for the mixer, for example
//   audio/master.json  {"type": "AudioMixerGroup", "volume": 0, "volumeParameter": "MasterVolume"}
//   audio/music.json   {"type": "AudioMixerGroup", "parent": "audio/master.json", "volumeParameter": "MusicVolume"}
//   audio/mixer.json   {"type": "AudioMixer", "groups": ["audio/master.json", "audio/music.json"]}
// A group's name is its file's name ("music").

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"

namespace engine {

class AudioMixerGroup : public Asset {
 public:
  Ref<AudioMixerGroup> parent;
  float volume = 0.0f;          // dB
  std::string volumeParameter;  // exposed name of the volume; empty when not exposed

  // Linear gain of this group and its ancestors (a parent cycle stops after a few levels).
  float gain() const;
};

class AudioMixer : public Asset {
 public:
  std::vector<Ref<AudioMixerGroup>> groups;

  // Sets the exposed parameter's level in dB; false when no group exposes that name.
  bool setFloat(std::string_view name, float db);
  // Reads the exposed parameter's level into db; false (db untouched) when there is none.
  bool getFloat(std::string_view name, float& db) const;

 private:
  AudioMixerGroup* exposing(std::string_view name) const;
};

}  // namespace engine
