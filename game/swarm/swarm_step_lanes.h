#pragma once
// Scratch lanes for one swarm physics step, and the step's arithmetic over them: damped
// springs for alive elements, gravity for dead ones, the heading along the new speed and
// the squared kill-radius test. The manager gathers the elements into the lanes, runs
// integrate(), and writes the results back.
//
// The lanes are laid out in batches of kBatch elements, every field of a batch contiguous
// (structure of arrays inside one block), so that the compiler turns the fixed-length
// inner loop into vector code without alias checks. They grow only when more elements are
// registered than ever before; the unused tail of the last batch holds harmless leftovers.

#include <vector>

class SwarmStepLanes {
 public:
  static constexpr int kBatch = 8;

  struct Batch {
    float posX[kBatch], posY[kBatch], posZ[kBatch];                // world position, then the moved one
    float speedX[kBatch], speedY[kBatch], speedZ[kBatch];          // velocity, then the new one
    float anchorX[kBatch], anchorY[kBatch], anchorZ[kBatch];       // group position plus the offset
    float alive[kBatch];                                           // 1 alive (spring), 0 dead (gravity)
    float rotW[kBatch], rotX[kBatch], rotY[kBatch], rotZ[kBatch];  // out: world heading
    float inside[kBatch];  // out: 1 when an alive element is inside the kill radius
  };

  struct Params {
    float springForce;
    float dampForce;
    float gravity;
    float dt;
    float killRadiusSq;
    float playerX, playerY, playerZ;
    float hasPlayer;  // 1 or 0
  };

  // Makes room for count elements; allocates only beyond the largest count so far.
  void reserve(int count);
  Batch& batchOf(int index) { return batches_[static_cast<std::size_t>(index / kBatch)]; }
  static int slotOf(int index) { return index % kBatch; }
  void integrate(int count, const Params& params);

 private:
  std::vector<Batch> batches_;
};
