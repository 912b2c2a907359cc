#pragma once
// The arithmetic of one pass of the swarm physics step, in vector code: damped springs for
// alive elements, gravity for dead ones, the heading along the new speed, the squared
// kill-radius test, the offset delay and the floor test. The manager walks its element
// table up to kCapacity rows at a time, every row of a pass under the same parent, and
// integrate() runs straight over the table's columns, updating them in place (positions
// included). The lanes bring in the group anchors, which the manager fills in from the
// small group table a run of rows of one group at a time, and take out the headings and
// flags, for the manager to write the transforms from while they are in the first-level
// cache.
//
// Positions come in and go out in the parent's space; the arithmetic runs in world space,
// through the parent's affine transform and its inverse.
//
// The lanes are laid out in batches of kBatch elements, every field of a batch contiguous
// (structure of arrays inside one block), so that the compiler turns the fixed-length
// inner loop into vector code without alias checks. The columns are worked a whole batch
// at a time too: rows past the pass's count keep their speeds, delays and flags (their
// positions are left over and never read). The unused tail of the last batch of lanes holds
// harmless leftovers.

#include <cstdint>

class SwarmStepLanes {
 public:
  static constexpr int kBatch = 16;
  static constexpr int kCapacity = 64;  // elements per pass

  enum Flag : std::int32_t {
    kMoved = 1,   // moved (every element but a dead one marked destroyed)
    kTurned = 2,  // the speed is long enough to give a heading
    kDraw = 4,    // an alive element's offset delay ran out
    kInside = 8,  // an alive element is inside the kill radius
  };

  struct alignas(64) Batch {
    // In: the world position of the element's group, and 1 without a group (the anchor is
    // then the element itself), else 0.
    float anchorX[kBatch], anchorY[kBatch], anchorZ[kBatch], loose[kBatch];
    // Out.
    float heading[kBatch][4];    // the local heading, a quaternion's x, y, z and w, as stored
    std::int32_t flags[kBatch];  // the Flag bits above
  };

  // An affine point transform, column by column (x, y and z axes, then the translation).
  struct Affine {
    float x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1}, t[3] = {0, 0, 0};
  };

  struct Params {
    float springForce;
    float dampForce;
    float gravity;
    float dt;
    float killRadiusSq;
    float playerX, playerY, playerZ;
    float hasPlayer;  // 1 or 0
    float destroyY;
    // The parent of the pass's elements (identity without one).
    Affine toWorld;
    Affine toLocal;
    float inverseRotation[4] = {1, 0, 0, 0};  // w, x, y, z
  };

  // The element table's columns, each at the pass's first row.
  struct Columns {
    float* posX;
    float* posY;
    float* posZ;
    float* speedX;
    float* speedY;
    float* speedZ;
    const float* deltaX;
    const float* deltaY;
    const float* deltaZ;
    float* delay;
    const float* deathTime;
    float* destroy;
  };

  // index and count are below kCapacity: positions within the current pass.
  Batch& batchOf(int index) { return batches_[static_cast<unsigned>(index) / kBatch]; }
  static int slotOf(int index) { return static_cast<int>(static_cast<unsigned>(index) % kBatch); }
  void integrate(int count, const Params& params, const Columns& columns);

 private:
  Batch batches_[kCapacity / kBatch]{};
};
