#pragma once
// Axis and rotation conventions, and the small maths helpers built on them.
//
// Axes: +Y is up, an object's forward is its local +Z and its right is local +X.
// Rotations follow the left-hand rule (thumb along the axis, fingers show the turn):
//   +90 degrees about +Y turns +Z into +X   (a positive yaw turns right),
//   +90 degrees about +X turns +Z into -Y   (a positive pitch looks down),
//   +90 degrees about +Z turns +X into +Y.
// These are exactly the numbers plain GLM quaternion maths produces, so glm::quat values
// and `q * v` can be used directly; the helpers below only fix units (degrees) and orders.
//
// Euler angles are degrees (x = pitch, y = yaw, z = roll), applied roll first, then pitch,
// then yaw, each about the world axes: q = qY * qX * qZ.

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec3.hpp>
#include <limits>

namespace engine {

inline constexpr glm::vec3 kZero{0.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 kOne{1.0f, 1.0f, 1.0f};
inline constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr glm::vec3 kBack{0.0f, 0.0f, -1.0f};
inline constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr glm::vec3 kDown{0.0f, -1.0f, 0.0f};
inline constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 kLeft{-1.0f, 0.0f, 0.0f};
inline constexpr glm::quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};  // (w, x, y, z)

inline constexpr float kDegToRad = 0.017453292f;
inline constexpr float kRadToDeg = 57.29578f;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// ---- Rotations -------------------------------------------------------------------------

// Rotation from Euler degrees (pitch x, yaw y, roll z): roll, then pitch, then yaw.
glm::quat eulerToQuat(const glm::vec3& degrees);

// Euler degrees of a rotation, each angle in [0, 360). Pitch comes back within +-90 (as
// 0..90 or 270..360); at straight up or down the roll is folded into the yaw.
glm::vec3 quatToEuler(const glm::quat& rotation);

// Rotation whose forward (+Z) is along `forward` and whose up is as close to `up` as it can
// be. A zero forward gives the identity; a forward parallel to `up` (or a zero up) gives
// the shortest turn from +Z onto `forward`.
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = kUp);

// `degrees` about `axis` (need not be normalised; a zero axis gives the identity).
glm::quat angleAxis(float degrees, const glm::vec3& axis);

// Shortest rotation turning direction `from` onto direction `to` (identity if either is 0).
glm::quat fromToRotation(const glm::vec3& from, const glm::vec3& to);

// Angle in degrees, in [0, 180], of the rotation taking `a` to `b`.
float angleBetween(const glm::quat& a, const glm::quat& b);

// `from` turned towards `to` by at most `maxDegrees` along the shortest path; never past
// `to`. A non-positive step returns `from`.
glm::quat rotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);

// pivot + rotation * (point - pivot).
glm::vec3 rotatePointAround(const glm::vec3& point, const glm::vec3& pivot,
                            const glm::quat& rotation);
glm::vec3 rotatePointAround(const glm::vec3& point, const glm::vec3& pivot, const glm::vec3& axis,
                            float degrees);

// ---- Vectors ---------------------------------------------------------------------------

// Unsigned angle in degrees, in [0, 180], between two directions (0 if either is zero).
float angle(const glm::vec3& from, const glm::vec3& to);

// The angle of `angle(from, to)`, positive when turning `from` onto `to` is a positive
// rotation about `axis` (so signedAngle(kForward, kRight, kUp) is +90).
float signedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);

// `current` moved straight towards `target` by at most `maxDelta`, never past it.
glm::vec3 moveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta);
float moveTowards(float current, float target, float maxDelta);

// ---- Scalars ---------------------------------------------------------------------------

float clamp01(float value);
// Interpolation with t clamped to [0, 1].
float lerp(float a, float b, float t);
glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t);
// Where `value` lies between a and b, clamped to [0, 1]; 0 when a == b.
float inverseLerp(float a, float b, float value);
// `t` wrapped into [0, length); 0 for a non-positive length.
float repeat(float t, float length);
// `t` bouncing between 0 and `length`.
float pingPong(float t, float length);

// Shortest signed difference target - current in degrees, in (-180, 180].
float deltaAngle(float current, float target);
// moveTowards along the shortest way round, in degrees.
float moveTowardsAngle(float current, float target, float maxDelta);
// lerp along the shortest way round, in degrees (t clamped to [0, 1]).
float lerpAngle(float a, float b, float t);

// ---- Smoothing -------------------------------------------------------------------------

// One step of a critically damped spring from `current` towards `target`, carrying
// `velocity` between calls. `smoothTime` is roughly the time to reach the target (floored
// at a tiny positive value); the change per step is limited to maxSpeed * smoothTime. The
// result never passes a target it was moving towards. A non-positive step changes nothing.
glm::vec3 smoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTime, float maxSpeed, float deltaTime);
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);

}  // namespace engine
