#pragma once
// Scratch lanes for one pass of the swarm physics step, and the step's arithmetic over
// them: damped springs for alive elements, gravity for dead ones, the heading along the new
// speed, the squared kill-radius test and the floor test. The manager walks its elements
// up to kCapacity at a time, every element of a pass under the same parent: it gathers them
// into the lanes, runs integrate(), and writes the results back, so the lanes stay in the
// first-level cache between the three.
//
// Positions and headings come in and go out in the parent's space; the arithmetic runs in
// world space, through the parent's affine transform and its inverse.
//
// The lanes are laid out in batches of kBatch elements, every field of a batch contiguous
// (structure of arrays inside one block), so that the compiler turns the fixed-length
// inner loop into vector code without alias checks. The unused tail of the last batch
// holds harmless leftovers.

class SwarmStepLanes {
 public:
  static constexpr int kBatch = 8;
  static constexpr int kCapacity = 64;  // elements per pass

  struct alignas(64) Batch {
    float posX[kBatch], posY[kBatch], posZ[kBatch];           // local position, then the moved one
    float speedX[kBatch], speedY[kBatch], speedZ[kBatch];     // world velocity, then the new one
    float anchorX[kBatch], anchorY[kBatch], anchorZ[kBatch];  // world point pulled to, less the
    float loose[kBatch];  // element's own position times this (1 without a group, else 0)
    float alive[kBatch];  // 1 alive (spring), 0 dead (gravity)
    float rotW[kBatch], rotX[kBatch], rotY[kBatch], rotZ[kBatch];  // out: local heading
    float turn[kBatch];    // out: 1 when the speed is long enough to give a heading
    float inside[kBatch];  // out: 1 when an alive element is inside the kill radius
    float below[kBatch];   // out: 1 when a dead element is now below the floor height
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

  // index and count are below kCapacity: positions within the current pass.
  Batch& batchOf(int index) { return batches_[static_cast<unsigned>(index) / kBatch]; }
  static int slotOf(int index) { return static_cast<int>(static_cast<unsigned>(index) % kBatch); }
  void integrate(int count, const Params& params);

 private:
  Batch batches_[kCapacity / kBatch]{};
};
