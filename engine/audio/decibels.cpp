/*
 * Converts between decibels and linear gain with a floor at kSilenceDb; -20 dB and 0.1 match each
 * other.
 */
#include "engine/audio/decibels.h"

#include <algorithm>
#include <cmath>

namespace engine {

float dbToGain(float db) {
  if (!(db > kSilenceDb)) return 0.0f;  // also catches NaN
  return std::pow(10.0f, db / 20.0f);
}

float gainToDb(float gain) {
  if (!(gain > 0.0f)) return kSilenceDb;
  return std::max(kSilenceDb, 20.0f * std::log10(gain));
}

}  // namespace engine
