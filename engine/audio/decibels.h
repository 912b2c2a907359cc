#pragma once
// Conversions between mixer levels in decibels and linear gains. Levels at or below the
// floor are silence: a switched-off group (written as -100 dB) renders exact zeros.

namespace engine {

inline constexpr float kSilenceDb = -80.0f;

// 0 dB is a gain of 1; every 20 dB is a factor of 10.
float dbToGain(float db);
// The inverse; gains of 0 or below give the floor.
float gainToDb(float gain);

}  // namespace engine
