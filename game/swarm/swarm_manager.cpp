/*
 * Moves all registered elements in batches and carries their deaths to listeners. A fixed step
 * refreshes the group anchors, cuts the table's rows into passes that share one parent, integrates
 * each pass, writes the poses to the transform store and last draws new hover offsets for the rows
 * that asked for one. Rows flagged for destruction stay in the table until update sweeps them and
 * gives their elements to the scene's pool. Kills go through each element's hit target, whose
 * death event leads back to OnElemDie.
 */
#include "game/swarm/swarm_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/random.h"
#include "game/combat/hit_target.h"
#include "game/combat/player.h"
#include "game/swarm/swarm_elem.h"
#include "game/swarm/swarm_elem_pool.h"
#include "game/swarm/swarm_group.h"

namespace {
// glm stores matrices by column, so m[0] to m[2] are the images of the axes and m[3] the
// translation: a point p maps to x * p.x + y * p.y + z * p.z + t. The bottom row is dropped, as an
// affine matrix has 0, 0, 0, 1 there.
SwarmStepLanes::Affine AffineOf(const glm::mat4& m) {
  SwarmStepLanes::Affine affine;
  for (int row = 0; row < 3; ++row) {
    affine.x[row] = m[0][row];
    affine.y[row] = m[1][row];
    affine.z[row] = m[2][row];
    affine.t[row] = m[3][row];
  }
  return affine;
}

// Whether a batch of rows all have the group (a fixed-length test, in vector operations).
bool sameGroup(const int* groups, int group) {
  int differ = 0;
  // Equal numbers XOR to 0, and one difference leaves a bit set for good: 7 ^ 5 gives 2.
  for (int i = 0; i < SwarmStepLanes::kBatch; ++i) differ |= groups[i] ^ group;
  return differ == 0;
}

}  // namespace

SwarmManager::SwarmManager() = default;

SwarmManager::~SwarmManager() = default;

void SwarmManager::SetPlayer(Player* target) { player = target; }

void SwarmManager::RegisterElem(SwarmElem* elem) {
  if (!elem) return;
  elem->JoinTable(table_);
  // A row may draw an offset in every step: room for all of them, made as the table grows.
  if (draws_.size() < static_cast<std::size_t>(table_.size())) draws_.resize(static_cast<std::size_t>(table_.size()));
  if (HitTarget* target = elem->hitTarget.get()) {
    // The subscription can outlive the manager or the element, so it holds references that are
    // tested when the event fires, not raw pointers.
    engine::Ref<SwarmManager> self(this);
    engine::Ref<SwarmElem> dying(elem);
    target->onDie.subscribe([self, dying] {
      if (self && dying) self->OnElemDie(dying.get());
    });
  }
}

void SwarmManager::UnRegisterElem(SwarmElem* elem) { table_.removeFirst(elem); }

void SwarmManager::OnElemDie(SwarmElem* elem) {
  // The element's own death handling runs before the outside listeners hear of it.
  elem->OnDie();
  onHitElem.invokeIfAny(elem);
}

void SwarmManager::KillGroup(SwarmGroup* group) {
  // Kill listeners may destroy elements: walk a snapshot of handles.
  killList_.clear();
  for (SwarmElem* elem : allElems)
    if (elem->group.get() == group) killList_.emplace_back(elem);
  KillListed();
}

void SwarmManager::KillAllElem() {
  killList_.assign(allElems.begin(), allElems.end());
  KillListed();
  nearPlayer_ = false;
}

void SwarmManager::KillListed() {
  // Taken out of the member so that a kill listener may start another kill walk.
  std::vector<engine::Ref<SwarmElem>> list;
  list.swap(killList_);
  // A listener of an earlier kill may have destroyed a later element, so each reference is tested
  // when its turn comes.
  for (const engine::Ref<SwarmElem>& elem : list)
    if (elem)
      if (HitTarget* target = elem->hitTarget.get()) target->KillNow();
  list.clear();
  // Hands the larger buffer back for the next walk. A nested kill walk may have left its own in
  // killList_; if that holds 16 and this one 200, the 200 is kept.
  if (list.capacity() > killList_.capacity()) killList_.swap(list);
}

// Ends the registrations without killing anything: no death event fires, and the elements get
// their state back.
void SwarmManager::Clear() { table_.clear(); }

bool SwarmManager::CanSpawn(int toSpawnCount) {
  const ::CoreDef* def = CoreDef();
  if (!def) return false;
  // Strictly below the limit: with a maximum of 100 and 90 elements, 9 more are accepted and 10
  // are refused.
  return ElemCount() + toSpawnCount < def->swarmDef.maxElemCount;
}

void SwarmManager::fixedUpdate() {
  const ::CoreDef* def = CoreDef();
  if (!def || allElems.empty()) return;
  const SwarmDef& swarm = def->swarmDef;
  SwarmStepLanes::Params params{};
  params.springForce = swarm.springForce;
  params.dampForce = swarm.dampForce;
  params.gravity = swarm.deathGravityForce;
  params.dt = engine::Time::deltaTime();
  params.killRadiusSq = swarm.killPlayerRadius * swarm.killPlayerRadius;
  if (const Player* target = player.get()) {
    const glm::vec3 at = target->transform().position();
    params.playerX = at.x;
    params.playerY = at.y;
    params.playerZ = at.z;
    // Stays 0 from the zeroed params when there is no player, whose position is then 0 too and
    // means nothing.
    params.hasPlayer = 1;
  }
  params.destroyY = swarm.destroyY;
  changeDeltaDelayMax_ = swarm.changeDeltaDelayMax;
  table_.refreshGroups();
  // Parents may have moved since the last step, so their matrices are taken afresh; passes in a
  // row with the same parent then share them.
  parentCache_.valid = false;
  const int count = table_.size();
  if (draws_.size() < static_cast<std::size_t>(count)) draws_.resize(static_cast<std::size_t>(count));
  drawCount_ = 0;
  // Each pass is a run of neighbouring rows with one parent. If rows 0 to 2 have parent 4 and rows
  // 3 and 4 have parent 7, the loop makes a pass of 3 and a pass of 2. SyncPass takes at least one
  // row unless the first has no slot, so the loop always advances.
  for (int first = 0; first < count;) {
    const int passCount = SyncPass(first, std::min(SwarmStepLanes::kCapacity, count - first), params);
    if (passCount == 0) {  // the row's transform left the table's store: it stays where it is
      ++first;
      continue;
    }
    lanes_.integrate(passCount, params, ColumnsAt(first));
    WriteBack(first, passCount);
    first += passCount;
  }
  // Runs once after all passes, so the offsets drawn here take effect in the next step. No row may
  // be added, moved or removed before it, because the list holds plain row numbers.
  DrawOffsets();
}

void SwarmManager::update() { Sweep(); }

void SwarmManager::lateUpdate() { nearPlayer_ = false; }

void SwarmManager::onDestroy() { table_.clear(); }

int SwarmManager::SyncPass(int first, int count, SwarmStepLanes::Params& params) {
  const std::uint8_t* changes = table_.store().changeRecord();
  const int* poses = table_.poseSlots();
  const int* parents = table_.parentSlots();
  constexpr std::uint8_t motion = engine::TransformStore::kMotionChannel;
  // The first row is synced before the others because its parent, which the sync may change,
  // decides the parent of the whole pass.
  if (poses[first] >= 0 && (changes[poses[first]] & motion)) table_.readPose(first);
  if (poses[first] < 0) return 0;
  const int parent = parents[first];
  SetPassParent(parent, params);
  int taken = count;
  for (int row = first; row < first + count; ++row) {
    if (poses[row] >= 0 && (changes[poses[row]] & motion)) table_.readPose(row);
    if (poses[row] < 0 || parents[row] != parent) {
      // The row that ends the pass may already have been synced; it keeps its fresh pose and
      // starts the next pass.
      taken = row - first;
      break;
    }
  }
  FillAnchors(first, taken);
  return taken;
}

void SwarmManager::FillAnchors(int first, int count) {
  // The elements of a group register one after another: each run of rows of one group
  // takes the same anchor, filled in without a lookup per row.
  const int* groups = table_.groups() + first;
  const SwarmGroupSlots& slots = table_.groupSlots();
  for (int i = 0; i < count;) {
    const int group = groups[i];
    int end = i + 1;
    while (end + SwarmStepLanes::kBatch <= count && sameGroup(groups + end, group)) end += SwarmStepLanes::kBatch;
    while (end < count && groups[end] == group) ++end;
    const float x = slots.x()[group], y = slots.y()[group], z = slots.z()[group], loose = slots.loose()[group];
    while (i < end) {
      SwarmStepLanes::Batch& lanes = lanes_.batchOf(i);
      // Lanes count from the start of the pass, and a run may begin or end inside a batch. If a
      // batch held 8, a run from 6 to 20 would fill lanes 6 and 7 of the first batch, all of the
      // second and lanes 0 to 3 of the third, with i going 6, 8, 16, 20.
      const int from = SwarmStepLanes::slotOf(i);
      const int to = std::min(SwarmStepLanes::kBatch, from + end - i);
      if (from == 0 && to == SwarmStepLanes::kBatch) {
        // A whole batch: fixed-length fills, in vector stores.
        std::fill_n(lanes.anchorX, SwarmStepLanes::kBatch, x);
        std::fill_n(lanes.anchorY, SwarmStepLanes::kBatch, y);
        std::fill_n(lanes.anchorZ, SwarmStepLanes::kBatch, z);
        std::fill_n(lanes.loose, SwarmStepLanes::kBatch, loose);
      } else {
        for (int j = from; j < to; ++j) {
          lanes.anchorX[j] = x;
          lanes.anchorY[j] = y;
          lanes.anchorZ[j] = z;
          lanes.loose[j] = loose;
        }
      }
      i += to - from;
    }
  }
}

void SwarmManager::SetPassParent(int parent, SwarmStepLanes::Params& params) {
  if (parent < 0) {
    params.toWorld = {};
    params.toLocal = {};
    // The identity quaternion, w first. params is shared by all passes of a step, so a pass
    // without a parent has to overwrite what the previous parent left.
    params.inverseRotation[0] = 1;
    params.inverseRotation[1] = params.inverseRotation[2] = params.inverseRotation[3] = 0;
    return;
  }
  if (!parentCache_.valid || parentCache_.parent != parent) CacheParent(parent);
  params.toWorld = parentCache_.toWorld;
  params.toLocal = parentCache_.toLocal;
  const glm::quat& q = parentCache_.inverseRotation;
  params.inverseRotation[0] = q.w;
  params.inverseRotation[1] = q.x;
  params.inverseRotation[2] = q.y;
  params.inverseRotation[3] = q.z;
}

SwarmStepLanes::Columns SwarmManager::ColumnsAt(int first) {
  // Shifted by first so that index i of a column is lane i of the pass. The pointers hold only
  // until the table grows, and the order below is positional: it has to match the fields of
  // Columns.
  const auto at = [&](SwarmElemTable::Column column) { return table_.column(column) + first; };
  return {at(SwarmElemTable::kPosX),   at(SwarmElemTable::kPosY),      at(SwarmElemTable::kPosZ),
          at(SwarmElemTable::kSpeedX), at(SwarmElemTable::kSpeedY),    at(SwarmElemTable::kSpeedZ),
          at(SwarmElemTable::kDeltaX), at(SwarmElemTable::kDeltaY),    at(SwarmElemTable::kDeltaZ),
          at(SwarmElemTable::kDelay),  at(SwarmElemTable::kDeathTime), at(SwarmElemTable::kDestroy)};
}

void SwarmManager::WriteBack(int first, int count) {
  // Straight into the store by slot, with the motion bit left as it was: a write of other
  // code since the sync keeps its bit and is read at the next step. Few rows draw an offset
  // in a step: they are listed on the way without a branch per row (which would follow no
  // pattern), for DrawOffsets.
  engine::TransformStore::Writer writer = table_.store().quietWriter(engine::TransformStore::kMotionChannel);
  const int* poses = table_.poseSlots() + first;
  const float* x = table_.column(SwarmElemTable::kPosX) + first;
  const float* y = table_.column(SwarmElemTable::kPosY) + first;
  const float* z = table_.column(SwarmElemTable::kPosZ) + first;
  std::int32_t seen = 0;
  int* const draws = draws_.data();
  int drawCount = drawCount_;
  for (int o = 0; o < count; o += SwarmStepLanes::kBatch) {
    const SwarmStepLanes::Batch& lanes = lanes_.batchOf(o);
    const int n = std::min(SwarmStepLanes::kBatch, count - o);
    for (int j = 0; j < n; ++j) {
      const std::int32_t flags = lanes.flags[j];
      const int row = o + j;
      seen |= flags;
      // Written for every row but kept only when the count moves on. If of rows 10, 11 and 12 only
      // 11 draws, 10 is overwritten by 11, the count becomes 1, and 12 is left past the end. This
      // is why draws_ needs room for every row.
      draws[drawCount] = first + row;
      drawCount += (flags & SwarmStepLanes::kDraw) != 0;
      // A row that did not move is not written to the store at all.
      if ((flags & SwarmStepLanes::kMoved) == 0) continue;
      if ((flags & SwarmStepLanes::kTurned) == 0)
        writer.position(poses[row], x[row], y[row], z[row]);
      else
        writer.pose(poses[row], x[row], y[row], z[row], lanes.heading[j]);
    }
  }
  drawCount_ = drawCount;
  // A step only sets this and never clears it, so one row inside during any of several steps is
  // enough until lateUpdate resets it.
  if ((seen & SwarmStepLanes::kInside) != 0) nearPlayer_ = true;
}

void SwarmManager::DrawOffsets() {
  constexpr int kChunk = 128;
  glm::vec3 points[kChunk];
  float delays[kChunk];
  engine::RandomGenerator& random = engine::Random::generator();
  const int* groups = table_.groups();
  for (int from = 0; from < drawCount_; from += kChunk) {
    // 300 listed rows are handled as 128, 128 and 44, which keeps the buffers on the stack at a
    // fixed size.
    const int n = std::min(kChunk, drawCount_ - from);
    random.insideUnitSphereThenRange(n, 0.0f, changeDeltaDelayMax_, points, delays);
    for (int i = 0; i < n; ++i) {
      const int row = draws_[static_cast<std::size_t>(from + i)];
      // A point of the unit sphere times the group's radius, so the new offset stays within
      // maxRadius of the anchor.
      const glm::vec3 delta = points[i] * table_.groupSlots().maxRadius(groups[row]);
      table_.setValue(SwarmElemTable::kDeltaX, row, delta.x);
      table_.setValue(SwarmElemTable::kDeltaY, row, delta.y);
      table_.setValue(SwarmElemTable::kDeltaZ, row, delta.z);
      table_.setValue(SwarmElemTable::kDelay, row, delays[i]);
    }
  }
}

void SwarmManager::CacheParent(int parent) {
  engine::TransformStore& store = table_.store();
  parentCache_.parent = parent;
  parentCache_.valid = true;
  const glm::mat4 toWorld = store.worldMatrix(parent).toMat4();
  parentCache_.toWorld = AffineOf(toWorld);
  // The inverse is the costly part, and the reason the result is cached and not worked out per
  // pass.
  parentCache_.toLocal = AffineOf(glm::inverse(toWorld));
  parentCache_.inverseRotation = glm::inverse(store.worldRotation(parent));
}

void SwarmManager::Sweep() {
  // The elements are already unlinked when they arrive here, with their state back in their links.
  // One that is in no scene has no pool to go to and is only unregistered.
  for (SwarmElem* elem : table_.sweep())
    if (engine::Scene* owner = elem->scene()) owner->subsystem<SwarmElemPool>().Release(*elem);
}

namespace {
const engine::Reflect<SwarmManager, CoreBehaviour> reflectSwarmManager{
    "SwarmManager", [](auto& r) { r.field("onHitElem", &SwarmManager::onHitElem); }};
}  // namespace
