/*
 * Converts between Euler degrees, quaternions and directions, and moves or blends vectors, scalars
 * and angles. The functions hold no state; smoothDamp keeps its velocity in the caller's variable.
 * Angles come in and go out in degrees and are radians only inside. The helpers build on each
 * other: repeat feeds deltaAngle, which the other angle functions use to go the short way round,
 * and lookRotation falls back on fromToRotation. Directions too short to normalise get a fixed
 * result instead of NaN.
 */
#include "engine/math/conventions.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/quaternion_common.hpp>
#include <glm/ext/quaternion_trigonometric.hpp>
#include <glm/ext/scalar_constants.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

namespace engine {
namespace {

// Below this squared length a direction is treated as zero.
constexpr float kTinySquared = 1e-12f;
// Smallest smoothing time, so the spring stays finite.
constexpr float kMinSmoothTime = 1e-4f;

// fmod keeps the sign of its input, so -90 stays -90 and needs the added turn to become 270.
float wrap360(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0.0f) wrapped += 360.0f;
  // A tiny negative input rounds up to exactly 360 in float.
  return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace

glm::quat eulerToQuat(const glm::vec3& degrees) {
  const glm::quat yaw = glm::angleAxis(degrees.y * kDegToRad, kUp);
  const glm::quat pitch = glm::angleAxis(degrees.x * kDegToRad, kRight);
  const glm::quat roll = glm::angleAxis(degrees.z * kDegToRad, kForward);
  // The rightmost factor acts first. quatToEuler reads its matrix for exactly this order, so the
  // two must change together.
  return yaw * pitch * roll;
}

glm::vec3 quatToEuler(const glm::quat& rotation) {
  // With R = Ry * Rx * Rz: R12 = -sin(pitch), R02 = sin(yaw)cos(pitch), R22 =
  // cos(yaw)cos(pitch), R10 = cos(pitch)sin(roll), R11 = cos(pitch)cos(roll).
  // GLM stores columns, so row r, column c is m[c][r].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  // This length is never negative, which keeps pitch within 90 degrees either way. A pitch of 120
  // with no yaw or roll therefore comes back as the equal rotation (60, 180, 180).
  const float cosPitch = std::hypot(m[0][1], m[1][1]);
  const float pitch = std::atan2(-m[2][1], cosPitch);
  float yaw = 0.0f;
  float roll = 0.0f;
  // Near vertical the terms used here shrink towards zero and their ratio is mostly rounding
  // noise. The other branch reads yaw from the first column, so (90, 30, 10) comes back as about
  // (90, 20, 0).
  if (cosPitch > 1e-3f) {
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: yaw and roll turn about the same axis; keep roll at 0.
    yaw = std::atan2(-m[0][2], m[0][0]);
  }
  return {wrap360(pitch * kRadToDeg), wrap360(yaw * kRadToDeg), wrap360(roll * kRadToDeg)};
}

glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up) {
  if (glm::dot(forward, forward) < kTinySquared) return kIdentity;
  const glm::vec3 z = glm::normalize(forward);
  // The operand order matters: up cross forward gives +X in this convention, and the reverse would
  // turn right into left.
  const glm::vec3 side = glm::cross(up, z);
  if (glm::dot(side, side) < kTinySquared) return fromToRotation(kForward, z);
  const glm::vec3 x = glm::normalize(side);
  // Up is rebuilt from the other two axes, so the matrix is a pure rotation even when the given up
  // leans towards forward.
  const glm::vec3 y = glm::cross(z, x);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

glm::quat angleAxis(float degrees, const glm::vec3& axis) {
  if (glm::dot(axis, axis) < kTinySquared) return kIdentity;
  return glm::angleAxis(degrees * kDegToRad, glm::normalize(axis));
}

glm::quat fromToRotation(const glm::vec3& from, const glm::vec3& to) {
  if (glm::dot(from, from) < kTinySquared || glm::dot(to, to) < kTinySquared) return kIdentity;
  const glm::vec3 a = glm::normalize(from);
  const glm::vec3 b = glm::normalize(to);
  const float cosine = glm::dot(a, b);
  // Here both 1 + cosine and the cross product are close to zero, so the half-angle form below
  // would normalise noise.
  if (cosine < -0.999999f) {
    // Opposite directions: half a turn about any axis perpendicular to them.
    glm::vec3 axis = glm::cross(kRight, a);
    // The first cross product vanishes when a lies along X, and then a cannot also lie along Y.
    if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(kUp, a);
    return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
  }
  // Half-angle form: (1 + cos, sin * axis) normalised is the rotation by the full angle.
  const glm::vec3 c = glm::cross(a, b);
  // The constructor takes w first. From +Z to +X the cosine is 0 and the cross product is +Y,
  // giving (1, 0, 1, 0), or (0.707, 0, 0.707, 0) once normalised: +90 degrees of yaw.
  return glm::normalize(glm::quat(1.0f + cosine, c.x, c.y, c.z));
}

float angleBetween(const glm::quat& a, const glm::quat& b) {
  // atan2 of the relative rotation keeps precision near zero, where acos of a dot does not.
  const glm::quat relative = glm::conjugate(a) * b;
  const float sinHalf = glm::length(glm::vec3(relative.x, relative.y, relative.z));
  // q and -q are the same rotation, so the absolute value picks the shorter turn: a w of -0.707
  // reads as 90 degrees, not 270.
  return 2.0f * std::atan2(sinHalf, std::abs(relative.w)) * kRadToDeg;
}

glm::quat rotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
  const float total = angleBetween(from, to);
  if (total <= maxDegrees) return to;
  if (maxDegrees <= 0.0f) return from;
  // Both checks above leave total > maxDegrees > 0, so the fraction lies between 0 and 1 and the
  // division is never by zero. With 90 degrees to go and a step of 30, it is one third.
  return glm::normalize(glm::slerp(from, to, maxDegrees / total));
}

glm::vec3 rotatePointAround(const glm::vec3& point, const glm::vec3& pivot,
                            const glm::quat& rotation) {
  return pivot + rotation * (point - pivot);
}

glm::vec3 rotatePointAround(const glm::vec3& point, const glm::vec3& pivot, const glm::vec3& axis,
                            float degrees) {
  return rotatePointAround(point, pivot, angleAxis(degrees, axis));
}

float angle(const glm::vec3& from, const glm::vec3& to) {
  if (glm::dot(from, from) < kTinySquared || glm::dot(to, to) < kTinySquared) return 0.0f;
  // Both arguments scale with the two lengths, so the inputs need no normalising, and the result
  // stays precise near 0 and 180 where acos does not.
  return std::atan2(glm::length(glm::cross(from, to)), glm::dot(from, to)) * kRadToDeg;
}

float signedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
  const float unsignedAngle = angle(from, to);
  // A zero dot product counts as positive, so exactly opposite directions give +180.
  return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -unsignedAngle : unsignedAngle;
}

glm::vec3 moveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta) {
  const glm::vec3 offset = target - current;
  const float distanceSquared = glm::dot(offset, offset);
  // The sign test is needed because squaring would make a step of -2 look like 2; a negative step
  // moves away from the target instead. The zero test prevents a division by zero below.
  if (distanceSquared == 0.0f || (maxDelta >= 0.0f && distanceSquared <= maxDelta * maxDelta)) {
    return target;
  }
  return current + offset * (maxDelta / std::sqrt(distanceSquared));
}

float moveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

float clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * clamp01(t); }

float inverseLerp(float a, float b, float value) {
  if (a == b) return 0.0f;
  // Also works when a is above b: from 10 to 0, the value 2.5 gives 0.75.
  return clamp01((value - a) / (b - a));
}

float repeat(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  // floor rounds downwards, so negative input wraps up from below: -30 with length 360 gives 330.
  // The next line catches results that rounding pushes onto or past an end.
  const float wrapped = t - std::floor(t / length) * length;
  return wrapped >= length ? 0.0f : std::max(wrapped, 0.0f);
}

float pingPong(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  // One full bounce takes twice the length: with length 5, t = 7 gives 5 - |7 - 5| = 3.
  return length - std::abs(repeat(t, 2.0f * length) - length);
}

float deltaAngle(float current, float target) {
  const float delta = repeat(target - current, 360.0f);
  // From 350 to 10 the wrapped difference is 20; from 10 to 350 it is 340, which becomes -20.
  return delta > 180.0f ? delta - 360.0f : delta;
}

float moveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = deltaAngle(current, target);
  if (std::abs(delta) <= maxDelta) return target;
  // The result is not wrapped: from 350 towards 10 with a step of 15 it is 365, while arriving
  // returns target as given.
  return moveTowards(current, current + delta, maxDelta);
}

float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

// Critically damped spring: omega = 2 / smoothTime, with exp(-omega * dt) replaced by a
// cubic approximation that is accurate over the step sizes a frame loop produces.
glm::vec3 smoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTime, float maxSpeed, float deltaTime) {
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = std::max(kMinSmoothTime, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

  glm::vec3 change = current - target;
  // An infinite maxSpeed gives an infinite limit, so nothing is clamped. The floor on smoothTime
  // matters here as well, since infinity times zero would be NaN.
  const float maxChange = std::max(0.0f, maxSpeed * smoothTime);
  const float changeSquared = glm::dot(change, change);
  if (changeSquared > maxChange * maxChange) change *= maxChange / std::sqrt(changeSquared);
  // The spring aims at this nearer point: from 0 towards 100 with maxSpeed 10 and smoothTime 0.5,
  // it pulls towards 5.
  const glm::vec3 clampedTarget = current - change;

  const glm::vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  glm::vec3 output = clampedTarget + (change + temp) * decay;

  // Passed the target: stop on it.
  if (glm::dot(target - current, output - target) > 0.0f) {
    output = target;
    velocity = kZero;
  }
  return output;
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = std::max(kMinSmoothTime, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // With smoothTime 0.2 and a step of 0.1, x is 1 and decay is 0.3683, against 0.3679 for exp(-1).
  // Going from 0 to 1 at rest, the step then ends near 0.263 with a velocity of about 3.68.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

  const float maxChange = std::max(0.0f, maxSpeed * smoothTime);
  const float change = std::clamp(current - target, -maxChange, maxChange);
  const float clampedTarget = current - change;

  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = clampedTarget + (change + temp) * decay;

  // One comparison covers both directions: rising past the target gives true == true, and falling
  // onto or past it gives false == false.
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    velocity = 0.0f;
  }
  return output;
}

}  // namespace engine
