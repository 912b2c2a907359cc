/*
 * Turns a four-word state into integers and doubles by taking the high bits of NextBits and
 * scaling them with a multiply and shift instead of a remainder. SaveState and FromState carry
 * that state as 32 bytes, so a restored generator continues the sequence mid-way.
 */
#include "toolkit/random/seeded_random.h"

#include <stdexcept>

#include "engine/math/random.h"

namespace VORN::OndraToolkit {
namespace {

// k must stay within 1 to 63, since shifting a 64-bit value by 64 is undefined.
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// A seed drawn from the engine's generator of this thread: the run's, seeded from its seed,
// or one seeded from the clock.
int drawnSeed() { return static_cast<int>(static_cast<std::uint32_t>(engine::Random::generator().next() >> 32)); }

constexpr std::size_t kStateBytes = 4 * sizeof(std::uint64_t);

}  // namespace

SeededRandom::SeededRandom() : SeededRandom(drawnSeed()) {}

SeededRandom::SeededRandom(int seed) {
  // Going through uint32_t keeps a negative seed from sign-extending: -1 becomes 0xFFFFFFFF.
  std::uint64_t s = static_cast<std::uint32_t>(seed);
  for (auto& word : state_) word = engine::splitMix64(s);
}

std::uint64_t SeededRandom::NextBits() {
  const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
  // Taken before state_[1] changes below; the order of these steps defines the sequence.
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = rotl(state_[3], 45);
  return result;
}

int SeededRandom::Next() {
  // The top 32 bits scaled onto [0, 2^31 - 1).
  constexpr std::uint64_t kRange = 0x7FFFFFFFull;
  return static_cast<int>(((NextBits() >> 32) * kRange) >> 32);
}

int SeededRandom::Next(int maxValue) {
  if (maxValue < 0) throw std::invalid_argument("SeededRandom::Next: maxValue is negative");
  return Next(0, maxValue);
}

int SeededRandom::Next(int minValue, int maxValue) {
  if (maxValue < minValue) throw std::invalid_argument("SeededRandom::Next: maxValue is below minValue");
  // Widened first because INT_MIN to INT_MAX spans 2^32 - 1, which overflows int. For Next(0, 3),
  // top bits 0x80000000 give offset 1.
  const std::uint64_t range = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxValue) - minValue);
  const std::uint64_t offset = ((NextBits() >> 32) * range) >> 32;
  return static_cast<int>(minValue + static_cast<std::int64_t>(offset));
}

// 53 bits fit a double exactly, so the largest result is 1 - 2^-53.
double SeededRandom::NextDouble() { return static_cast<double>(NextBits() >> 11) * 0x1.0p-53; }

std::vector<std::uint8_t> SeededRandom::SaveState() const {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(kStateBytes);
  for (std::uint64_t word : state_)
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
  return bytes;
}

SeededRandom SeededRandom::FromState(const std::vector<std::uint8_t>& state) {
  if (state.size() != kStateBytes) throw std::invalid_argument("SeededRandom::FromState: wrong state size");
  // The seed is a placeholder, overwritten below; the default constructor would consume an engine
  // draw.
  SeededRandom random(0);
  for (std::size_t w = 0; w < 4; ++w) {
    std::uint64_t word = 0;
    for (int i = 0; i < 8; ++i) word |= static_cast<std::uint64_t>(state[w * 8 + i]) << (8 * i);
    random.state_[w] = word;
  }
  return random;
}

}  // namespace VORN::OndraToolkit
