#pragma once
// The game's sounds, made by code so the project ships no recorded audio: a shot, a hit,
// an explosion, a coin, a click, a button press, a refusal, the special attack, an enemy's
// dash, a shield breaking, a splitter bursting, a boss's roar and its death, and a short
// music loop (a four-chord progression that loops without a seam). Mono, at kSynthSampleRate; the same samples on every run (their
// noise comes from a fixed-seed generator of their own, never from the game's random
// state). Each sound is computed once per process; every clip made afterwards copies it.
// The music is computed on its first play, not at start: headless runs never pay for it.

#include <array>
#include <memory>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {

class ContentLibrary;

inline constexpr int kSynthSampleRate = 44100;
inline constexpr std::array<std::string_view, 14> kSynthClipNames = {
    "shot",  "hit",     "explosion", "coin",   "click", "press", "refuse",
    "music", "special", "dash",      "shield", "split", "roar",  "boss_death"};

// A new clip of the named sound; nullptr for a name that is not in kSynthClipNames.
std::unique_ptr<AudioClip> synthesizeClip(std::string_view name);

// Adds every synthesised sound as a built-in asset named "audio/" + its name
// ("audio/shot", ..., "audio/music"); the clip itself is named without the folder.
void registerBuiltinClips(ContentLibrary& library);

}  // namespace engine
