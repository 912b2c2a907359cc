#include "game/swarm/swarm_step_lanes.h"

#include <bit>
#include <cstdint>

// The kernel is written so that the compiler turns its inner loop into vector code: a
// fixed-length loop over the fields of one batch, blends with 0/1 masks instead of
// branches, and square roots from a reciprocal square root refined by Newton steps (the
// library square root may set errno, which keeps a loop scalar).

namespace {

// 1 / sqrt(x) for x > 0 to within a few float ulps; very large for x == 0, so that
// x * inverseSqrt(x) is exactly 0 there.
inline float inverseSqrt(float x) {
  const float y0 = std::bit_cast<float>(0x5f375a86u - (std::bit_cast<std::uint32_t>(x) >> 1));
  const float half = 0.5f * x;
  float y = y0 * (1.5f - half * y0 * y0);
  y = y * (1.5f - half * y * y);
  return y * (1.5f - half * y * y);
}

// Comparisons as 0/1 masks computed from the bits: floating-point comparisons, and even
// integer ones turned into a float, stay branches, which keeps the loop scalar. For
// non-negative floats the bit patterns order like the values.
inline float negativeMask(float x) {
  return static_cast<float>(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(x) >> 31));
}
inline float zeroMask(float x) {
  const std::uint32_t magnitude = std::bit_cast<std::uint32_t>(x) & 0x7fffffffu;
  return static_cast<float>(static_cast<std::int32_t>((magnitude - 1u) >> 31));
}
inline float lessMask(float nonNegativeA, float nonNegativeB) {
  const std::uint32_t a = std::bit_cast<std::uint32_t>(nonNegativeA) & 0x7fffffffu;
  const std::uint32_t b = std::bit_cast<std::uint32_t>(nonNegativeB) & 0x7fffffffu;
  return static_cast<float>(static_cast<std::int32_t>((a - b) >> 31));
}

}  // namespace

void SwarmStepLanes::reserve(int count) {
  const std::size_t needed = static_cast<std::size_t>((count + kBatch - 1) / kBatch);
  if (needed <= batches_.size()) return;
  batches_.resize(needed * 2, Batch{});
}

void SwarmStepLanes::integrate(int count, const Params& params) {
  const float spring = params.springForce;
  const float damp = params.dampForce;
  const float gravity = params.gravity;
  const float dt = params.dt;
  const float killRadiusSq = params.killRadiusSq;
  const float playerX = params.playerX;
  const float playerY = params.playerY;
  const float playerZ = params.playerZ;
  const float hasPlayer = params.hasPlayer;
  const int batchCount = (count + kBatch - 1) / kBatch;
  for (int k = 0; k < batchCount; ++k) {
    Batch& b = batches_[static_cast<std::size_t>(k)];
    for (int i = 0; i < kBatch; ++i) {
      const float a = b.alive[i];
      // Alive: spring towards the anchor plus damping; dead: gravity along world Y.
      const float accX = a * ((b.anchorX[i] - b.posX[i]) * spring + damp * b.speedX[i]);
      const float accY = a * ((b.anchorY[i] - b.posY[i]) * spring + damp * b.speedY[i]) + (1.0f - a) * gravity;
      const float accZ = a * ((b.anchorZ[i] - b.posZ[i]) * spring + damp * b.speedZ[i]);
      const float sx = b.speedX[i] + accX * dt;
      const float sy = b.speedY[i] + accY * dt;
      const float sz = b.speedZ[i] + accZ * dt;
      const float mx = b.posX[i] + sx * dt;
      const float my = b.posY[i] + sy * dt;
      const float mz = b.posZ[i] + sz * dt;
      b.speedX[i] = sx;
      b.speedY[i] = sy;
      b.speedZ[i] = sz;
      b.posX[i] = mx;
      b.posY[i] = my;
      b.posZ[i] = mz;

      // Heading without roll: a yaw about Y after a pitch about X, each from a half-angle
      // vector (1 + cos, sin), or the proportional (sin, 1 - cos) when facing back, which
      // avoids the cancellation. Vertical speeds have no yaw; zero speeds give a quaternion
      // the caller ignores. Selects are blends with 0/1 masks, so the loop has no branch.
      const float horizontalSq = sx * sx + sz * sz;
      const float lengthSq = horizontalSq + sy * sy;
      const float horizontal = horizontalSq * inverseSqrt(horizontalSq);
      const float length = lengthSq * inverseSqrt(lengthSq);
      const float back = negativeMask(sz);
      const float yawW0 = back * sx + (1.0f - back) * (horizontal + sz);
      const float yawY = back * (horizontal - sz) + (1.0f - back) * sx;
      const float yawSq0 = yawW0 * yawW0 + yawY * yawY;
      const float noYaw = zeroMask(yawSq0);
      const float yawW = yawW0 + noYaw;
      const float yawSq = yawSq0 + noYaw;
      const float pitchW = length + horizontal;
      const float pitchX = -sy;
      const float pitchSq = pitchW * pitchW + pitchX * pitchX;
      const float scale = inverseSqrt(yawSq * (pitchSq + zeroMask(pitchSq)));
      b.rotW[i] = yawW * pitchW * scale;
      b.rotX[i] = yawW * pitchX * scale;
      b.rotY[i] = yawY * pitchW * scale;
      b.rotZ[i] = -yawY * pitchX * scale;

      const float dx = playerX - mx;
      const float dy = playerY - my;
      const float dz = playerZ - mz;
      b.inside[i] = a * hasPlayer * lessMask(dx * dx + dy * dy + dz * dz, killRadiusSq);
    }
  }
}
