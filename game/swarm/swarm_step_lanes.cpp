#include "game/swarm/swarm_step_lanes.h"

#include <cmath>
#include <cstdint>
#include "engine/compat/bit.h"

// The kernel is written so that the compiler turns its inner loop into vector code: a
// fixed-length loop over the fields of one batch and blends with 0/1 masks instead of
// branches. The file is built without errno for math functions, so square roots are the
// processor's vector instruction.

// On x86-64 the kernel is also built for processors with 512-bit and with 256-bit vectors,
// and the widest the processor has is picked: a batch is then one or two vectors (not in the
// ThreadSanitizer build, SWARM_STEP_NO_CLONES, whose run-time cannot take the picking).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(SWARM_STEP_NO_CLONES)
#define SWARM_STEP_CLONES __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define SWARM_STEP_CLONES
#endif

namespace {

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

// 1 while x is positive: sign clear and not zero.
inline float positiveMask(float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  return static_cast<float>(static_cast<std::int32_t>((~bits >> 31) & ((0u - bits) >> 31)));
}
// 1 for the lanes of a batch below count, the rows the pass owns.
inline float validMask(int lane, int count) {
  return static_cast<float>(static_cast<std::int32_t>(static_cast<std::uint32_t>(lane - count) >> 31));
}

// Every batch of a pass. The lanes and the columns alias nothing else, which the
// parameters say, so the inner loop needs no alias checks.
SWARM_STEP_CLONES void stepLanes(int count, const SwarmStepLanes::Params& params,
                                 SwarmStepLanes::Batch* __restrict lanes, float* __restrict posX,
                                 float* __restrict posY, float* __restrict posZ, float* __restrict speedX,
                                 float* __restrict speedY, float* __restrict speedZ, const float* __restrict deltaX,
                                 const float* __restrict deltaY, const float* __restrict deltaZ,
                                 float* __restrict delay, const float* __restrict deathTime,
                                 float* __restrict destroy) {
  constexpr int kBatch = SwarmStepLanes::kBatch;
  constexpr float kMoved = SwarmStepLanes::kMoved, kTurned = SwarmStepLanes::kTurned;
  constexpr float kDraw = SwarmStepLanes::kDraw, kInside = SwarmStepLanes::kInside;
  const float spring = params.springForce;
  const float damp = params.dampForce;
  const float gravity = params.gravity;
  const float dt = params.dt;
  const float killRadiusSq = params.killRadiusSq;
  const float playerX = params.playerX;
  const float playerY = params.playerY;
  const float playerZ = params.playerZ;
  const float hasPlayer = params.hasPlayer;
  const float destroyY = params.destroyY;
  const SwarmStepLanes::Affine w = params.toWorld;
  const SwarmStepLanes::Affine l = params.toLocal;
  const float iw = params.inverseRotation[0], ix = params.inverseRotation[1];
  const float iy = params.inverseRotation[2], iz = params.inverseRotation[3];
  const int batchCount = (count + kBatch - 1) / kBatch;
  for (int k = 0; k < batchCount; ++k) {
    SwarmStepLanes::Batch& b = lanes[k];
    const int o = k * kBatch;
    for (int i = 0; i < kBatch; ++i) {
      const float valid = validMask(o + i, count);
      const float a = negativeMask(deathTime[o + i]);  // alive: spring; dead: gravity
      // A dead element marked destroyed stays where it is, and so do rows past the pass.
      const float move = valid * (1.0f - (1.0f - a) * destroy[o + i]);
      const float lx = posX[o + i], ly = posY[o + i], lz = posZ[o + i];
      const float px = w.x[0] * lx + w.y[0] * ly + w.z[0] * lz + w.t[0];
      const float py = w.x[1] * lx + w.y[1] * ly + w.z[1] * lz + w.t[1];
      const float pz = w.x[2] * lx + w.y[2] * ly + w.z[2] * lz + w.t[2];
      const float loose = b.loose[i];
      const float ax = b.anchorX[i] + deltaX[o + i] + loose * px;
      const float ay = b.anchorY[i] + deltaY[o + i] + loose * py;
      const float az = b.anchorZ[i] + deltaZ[o + i] + loose * pz;
      const float vx = speedX[o + i], vy = speedY[o + i], vz = speedZ[o + i];
      // Alive: spring towards the anchor plus damping; dead: gravity along world Y.
      const float accX = move * (a * ((ax - px) * spring + damp * vx));
      const float accY = move * (a * ((ay - py) * spring + damp * vy) + (1.0f - a) * gravity);
      const float accZ = move * (a * ((az - pz) * spring + damp * vz));
      const float sx = vx + accX * dt;
      const float sy = vy + accY * dt;
      const float sz = vz + accZ * dt;
      const float mx = px + sx * dt;
      const float my = py + sy * dt;
      const float mz = pz + sz * dt;
      speedX[o + i] = sx;
      speedY[o + i] = sy;
      speedZ[o + i] = sz;
      // Rows that do not move keep their local position exactly, not a round trip of it.
      const float stay = 1.0f - move;
      posX[o + i] = move * (l.x[0] * mx + l.y[0] * my + l.z[0] * mz + l.t[0]) + stay * lx;
      posY[o + i] = move * (l.x[1] * mx + l.y[1] * my + l.z[1] * mz + l.t[1]) + stay * ly;
      posZ[o + i] = move * (l.x[2] * mx + l.y[2] * my + l.z[2] * mz + l.t[2]) + stay * lz;

      // Heading without roll: a yaw about Y after a pitch about X, each from a half-angle
      // vector (1 + cos, sin), or the proportional (sin, 1 - cos) when facing back, which
      // avoids the cancellation. Vertical speeds have no yaw; zero speeds give a quaternion
      // the caller ignores. Selects are blends with 0/1 masks, so the loop has no branch.
      const float horizontalSq = sx * sx + sz * sz;
      const float lengthSq = horizontalSq + sy * sy;
      const float horizontal = std::sqrt(horizontalSq);
      const float length = std::sqrt(lengthSq);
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
      const float scale = 1.0f / std::sqrt(yawSq * (pitchSq + zeroMask(pitchSq)));
      // The local heading is the parent's inverse rotation times the yaw times the pitch;
      // the normalising scale goes with the pitch.
      const float pw = pitchW * scale;
      const float px2 = pitchX * scale;
      const float yw1 = iw * yawW - iy * yawY;
      const float yx1 = ix * yawW - iz * yawY;
      const float yy1 = iw * yawY + iy * yawW;
      const float yz1 = ix * yawY + iz * yawW;
      b.heading[i][0] = yw1 * px2 + yx1 * pw;
      b.heading[i][1] = yy1 * pw + yz1 * px2;
      b.heading[i][2] = yz1 * pw - yy1 * px2;
      b.heading[i][3] = yw1 * pw - yx1 * px2;
      // A standing element keeps its heading.
      const float turn = 1.0f - lessMask(lengthSq, 1e-12f);

      // The offset delay runs for alive elements; at or below zero a new offset is due.
      const float live = a * valid;
      const float left = delay[o + i] - live * dt;
      delay[o + i] = left;
      const float draw = live * (1.0f - positiveMask(left));
      const float dx = playerX - mx;
      const float dy = playerY - my;
      const float dz = playerZ - mz;
      const float inside = live * hasPlayer * lessMask(dx * dx + dy * dy + dz * dz, killRadiusSq);
      // Strictly below: the difference is negative and not a negative zero.
      const float drop = my - destroyY;
      destroy[o + i] += (1.0f - a) * move * negativeMask(drop) * (1.0f - zeroMask(drop));
      b.flags[i] = static_cast<std::int32_t>(move * kMoved + turn * kTurned + draw * kDraw + inside * kInside);
    }
  }
}

}  // namespace

void SwarmStepLanes::integrate(int count, const Params& params, const Columns& c) {
  stepLanes(count, params, batches_, c.posX, c.posY, c.posZ, c.speedX, c.speedY, c.speedZ, c.deltaX, c.deltaY, c.deltaZ,
            c.delay, c.deathTime, c.destroy);
}
