#pragma once
// An authored curve: keys of (time, value, in-tangent, out-tangent), a cubic Hermite
// segment between neighbouring keys, and the end values held outside the keys. One key is
// a constant; no key reads 0.
//
// `keys` stays public plain data for reflection. The operations below keep it sorted by
// time; code that fills `keys` directly calls sortKeys() afterwards. Content must write at
// least one key, in time order: loading refuses anything else.

#include <cstddef>
#include <vector>

namespace engine {

struct CurveKey {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;   // slope (value per time) arriving at the key
  float outTangent = 0.0f;  // slope leaving the key
};

struct Curve {
  std::vector<CurveKey> keys;

  float evaluate(float time) const;

  // Inserts in time order (after any key at the same time); returns the new key's index.
  std::size_t addKey(const CurveKey& key);
  std::size_t addKey(float time, float value);
  // Replaces key `index` and moves it to its place in time order; returns its new index.
  // Precondition for both: index < keyCount().
  std::size_t setKey(std::size_t index, const CurveKey& key);
  const CurveKey& key(std::size_t index) const;
  std::size_t keyCount() const { return keys.size(); }
  void sortKeys();

  // A straight line from (t0, v0) to (t1, v1), flat outside.
  static Curve linear(float t0, float v0, float t1, float v1);
  // The same value everywhere.
  static Curve constant(float value);
  // From (t0, v0) to (t1, v1), starting and ending with zero slope.
  static Curve easeInOut(float t0, float v0, float t1, float v1);
};

}  // namespace engine
