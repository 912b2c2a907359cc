/*
 * Keeps keys in time order and reads a smooth value between them with cubic Hermite interpolation.
 * evaluate finds its two neighbours by binary search, so it needs that order; addKey and setKey
 * keep it, and sortKeys restores it when entries were changed in another way. Outside the keyed
 * range the nearest end value holds.
 */
#include "engine/math/curve.h"

#include <algorithm>
#include <cassert>

namespace engine {
namespace {

bool earlier(float time, const CurveKey& key) { return time < key.time; }

}  // namespace

float Curve::evaluate(float time) const {
  if (keys.empty()) return 0.0f;
  const CurveKey& first = keys.front();
  const CurveKey& last = keys.back();
  // Written so that a NaN time reads the first value.
  if (!(time > first.time)) return first.value;
  if (time >= last.time) return last.value;

  // first.time < time < last.time, so both neighbours exist and right.time > left.time.
  const auto rightIt = std::upper_bound(keys.begin(), keys.end(), time, earlier);
  const CurveKey& right = *rightIt;
  // With several keys at one time, left is the last of them, so the curve jumps there to that
  // key's value.
  const CurveKey& left = *(rightIt - 1);
  const float span = right.time - left.time;
  const float s = (time - left.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time, so span scales them to s. From (0, 0) to (2, 10) with
  // flat tangents, time 0.5 gives s = 0.25, h01 = 0.15625 and a value of 1.5625.
  return h00 * left.value + h10 * span * left.outTangent + h01 * right.value +
         h11 * span * right.inTangent;
}

std::size_t Curve::addKey(const CurveKey& key) {
  const auto at = std::upper_bound(keys.begin(), keys.end(), key.time, earlier);
  // Taken before the insert, which may invalidate the iterator.
  const auto index = at - keys.begin();
  keys.insert(at, key);
  return static_cast<std::size_t>(index);
}

std::size_t Curve::addKey(float time, float value) {
  return addKey(CurveKey{time, value, 0.0f, 0.0f});
}

std::size_t Curve::setKey(std::size_t index, const CurveKey& key) {
  assert(index < keys.size());
  if (keys[index].time == key.time) {
    keys[index] = key;
    return index;
  }
  // Changing the time can move the key, so callers must use the returned index: with keys at 0, 1
  // and 2, setting key 0 to time 1.5 returns 1.
  keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(index));
  return addKey(key);
}

const CurveKey& Curve::key(std::size_t index) const {
  assert(index < keys.size());
  return keys[index];
}

void Curve::sortKeys() {
  std::stable_sort(keys.begin(), keys.end(),
                   [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

Curve Curve::linear(float t0, float v0, float t1, float v1) {
  // Equal slopes at both ends make the cubic a straight line; equal times get slope 0 to avoid
  // dividing by zero.
  const float slope = t1 == t0 ? 0.0f : (v1 - v0) / (t1 - t0);
  Curve curve;
  curve.addKey(CurveKey{t0, v0, slope, slope});
  curve.addKey(CurveKey{t1, v1, slope, slope});
  return curve;
}

Curve Curve::constant(float value) {
  Curve curve;
  curve.addKey(0.0f, value);
  return curve;
}

Curve Curve::easeInOut(float t0, float v0, float t1, float v1) {
  Curve curve;
  curve.addKey(t0, v0);
  curve.addKey(t1, v1);
  return curve;
}

}  // namespace engine
