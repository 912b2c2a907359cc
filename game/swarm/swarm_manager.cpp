#include "game/swarm/swarm_manager.h"

#include <algorithm>
#include "engine/compat/bit.h"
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
#include "game/swarm/swarm_group.h"

namespace {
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
// The sweep skips unmarked rows this many at a time.
constexpr int kSweepBlock = 8;

// Destroy flags are 0 or 1: a block holds a marked row exactly when some flag has a bit set.
bool AnyMarked(const float* destroy) {
  std::uint32_t bits = 0;
  for (int i = 0; i < kSweepBlock; ++i) bits |= std::bit_cast<std::uint32_t>(destroy[i]);
  return bits != 0;
}
}  // namespace

SwarmManager::SwarmManager() = default;

SwarmManager::~SwarmManager() { DetachAll(); }

void SwarmManager::SetPlayer(Player* target) { player = target; }

void SwarmManager::RegisterElem(SwarmElem* elem) {
  if (!elem) return;
  // The element tells one manager of its destruction: a manager it left for this one
  // forgets it first.
  if (elem->registeredIn_ && elem->registeredIn_ != this) elem->registeredIn_->Forget(elem);
  const SwarmElemState state = elem->State();
  allElems.push_back(elem);
  table_.push(state, &elem->transform(), GroupSlotOf(elem->group.get()));
  elem->registeredIn_ = this;
  elem->registryRow_ = table_.size() - 1;
  ++elem->registrations_;
  if (HitTarget* target = elem->hitTarget.get()) {
    engine::Ref<SwarmManager> self(this);
    engine::Ref<SwarmElem> dying(elem);
    target->onDie.subscribe([self, dying] {
      if (self && dying) self->OnElemDie(dying.get());
    });
  }
}

void SwarmManager::UnRegisterElem(SwarmElem* elem) {
  for (std::size_t i = 0; i < allElems.size(); ++i)
    if (allElems[i] == elem) return RemoveAt(static_cast<int>(i));
}

void SwarmManager::OnElemDie(SwarmElem* elem) {
  elem->OnDie();
  onHitElem.invokeIfAny(elem);
}

void SwarmManager::SetElemState(SwarmElem* elem, const SwarmElemState& state) {
  if (elem->registrations_ == 1) return table_.setState(elem->registryRow_, state);
  for (std::size_t i = 0; i < allElems.size(); ++i)
    if (allElems[i] == elem) table_.setState(static_cast<int>(i), state);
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
  for (const engine::Ref<SwarmElem>& elem : list)
    if (elem)
      if (HitTarget* target = elem->hitTarget.get()) target->KillNow();
  list.clear();
  if (list.capacity() > killList_.capacity()) killList_.swap(list);
}

void SwarmManager::Clear() {
  DetachAll();
  allElems.clear();
  table_.clear();
  groups_.clear();
  freeGroups_.clear();
}

bool SwarmManager::CanSpawn(int toSpawnCount) {
  const ::CoreDef* def = CoreDef();
  if (!def) return false;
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
    params.hasPlayer = 1;
  }
  params.destroyY = swarm.destroyY;
  changeDeltaDelayMax_ = swarm.changeDeltaDelayMax;
  RefreshGroups();
  parentCache_.valid = false;
  const int count = ElemCount();
  for (int first = 0; first < count;) {
    const int passCount = GatherElems(first, std::min(SwarmStepLanes::kCapacity, count - first), params);
    lanes_.integrate(passCount, params, ColumnsAt(first));
    WriteBack(first, passCount);
    first += passCount;
  }
}

void SwarmManager::update() { Sweep(); }

void SwarmManager::lateUpdate() { nearPlayer_ = false; }

void SwarmManager::onDestroy() { DetachAll(); }

int SwarmManager::GatherElems(int first, int count, SwarmStepLanes::Params& params) {
  engine::Transform* const* transforms = table_.transforms() + first;
  const int* groups = table_.groups() + first;
  const int reach = table_.size() - first - kPrefetchAhead;
  const engine::Transform* parent = transforms[0]->parent();
  SetPassParent(parent, params);
  for (int o = 0; o < count; o += SwarmStepLanes::kBatch) {
    SwarmStepLanes::Batch& lanes = lanes_.batchOf(o);
    const int n = std::min(SwarmStepLanes::kBatch, count - o);
    for (int j = 0; j < n; ++j) {
      const int row = o + j;
      // Written back in the same pass.
      if (row < reach) __builtin_prefetch(&transforms[row + kPrefetchAhead]->hasChanged, 1);
      const engine::Transform& transform = *transforms[row];
      if (transform.parent() != parent) return row;
      const glm::vec3& position = transform.localPosition();
      lanes.posX[j] = position.x;
      lanes.posY[j] = position.y;
      lanes.posZ[j] = position.z;
      // An element without a group has no anchor to be pulled to: it only keeps damping.
      const int group = groups[row];
      const glm::vec3 anchor = group < 0 ? glm::vec3(0.0f) : groups_[static_cast<std::size_t>(group)].position;
      lanes.groupX[j] = anchor.x;
      lanes.groupY[j] = anchor.y;
      lanes.groupZ[j] = anchor.z;
      lanes.loose[j] = group < 0 ? 1.0f : 0.0f;
    }
  }
  return count;
}

void SwarmManager::SetPassParent(const engine::Transform* parent, SwarmStepLanes::Params& params) {
  if (!parent) {
    params.toWorld = {};
    params.toLocal = {};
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
  const auto at = [&](SwarmElemTable::Column column) { return table_.column(column) + first; };
  return {at(SwarmElemTable::kSpeedX), at(SwarmElemTable::kSpeedY),    at(SwarmElemTable::kSpeedZ),
          at(SwarmElemTable::kDeltaX), at(SwarmElemTable::kDeltaY),    at(SwarmElemTable::kDeltaZ),
          at(SwarmElemTable::kDelay),  at(SwarmElemTable::kDeathTime), at(SwarmElemTable::kDestroy)};
}

void SwarmManager::WriteBack(int first, int count) {
  engine::Transform* const* transforms = table_.transforms() + first;
  std::int32_t seen = 0;
  for (int o = 0; o < count; o += SwarmStepLanes::kBatch) {
    const SwarmStepLanes::Batch& lanes = lanes_.batchOf(o);
    const int n = std::min(SwarmStepLanes::kBatch, count - o);
    for (int j = 0; j < n; ++j) {
      const std::int32_t flags = lanes.flags[j];
      seen |= flags;
      if ((flags & SwarmStepLanes::kMoved) == 0) continue;
      engine::Transform& transform = *transforms[o + j];
      const glm::vec3 local(lanes.posX[j], lanes.posY[j], lanes.posZ[j]);
      if ((flags & SwarmStepLanes::kTurned) == 0)
        transform.setLocalPosition(local);
      else
        transform.setLocalPositionAndRotation(local,
                                              glm::quat(lanes.rotW[j], lanes.rotX[j], lanes.rotY[j], lanes.rotZ[j]));
      if ((flags & SwarmStepLanes::kDraw) != 0) DrawOffset(first + o + j);
    }
  }
  if ((seen & SwarmStepLanes::kInside) != 0) nearPlayer_ = true;
}

void SwarmManager::DrawOffset(int row) {
  engine::RandomGenerator& random = engine::Random::generator();
  const int group = table_.group(row);
  const glm::vec3 delta =
      random.insideUnitSphere() * (group >= 0 ? groups_[static_cast<std::size_t>(group)].maxRadius : 0.0f);
  table_.setValue(SwarmElemTable::kDeltaX, row, delta.x);
  table_.setValue(SwarmElemTable::kDeltaY, row, delta.y);
  table_.setValue(SwarmElemTable::kDeltaZ, row, delta.z);
  table_.setValue(SwarmElemTable::kDelay, row, random.range(0.0f, changeDeltaDelayMax_));
}

void SwarmManager::CacheParent(const engine::Transform* parent) {
  parentCache_.parent = parent;
  parentCache_.valid = true;
  const glm::mat4& toWorld = parent->localToWorldMatrix();
  parentCache_.toWorld = AffineOf(toWorld);
  parentCache_.toLocal = AffineOf(glm::inverse(toWorld));
  parentCache_.inverseRotation = glm::inverse(parent->rotation());
}

void SwarmManager::RefreshGroups() {
  for (GroupSlot& slot : groups_) {
    if (slot.elemCount == 0) continue;
    slot.group = slot.ref.get();
    // A group object that is gone leaves its elements hovering where it was.
    if (!slot.group) continue;
    slot.position = slot.group->transform().position();
    slot.maxRadius = slot.group->maxRadius;
  }
}

int SwarmManager::GroupSlotOf(SwarmGroup* group) {
  if (!group) return -1;
  int found = -1;
  if (lastGroupSlot_ >= 0 && lastGroupSlot_ < static_cast<int>(groups_.size()) &&
      groups_[lastGroupSlot_].elemCount > 0 && groups_[lastGroupSlot_].ref.get() == group)
    found = lastGroupSlot_;
  for (int i = 0; found < 0 && i < static_cast<int>(groups_.size()); ++i)
    if (groups_[i].elemCount > 0 && groups_[i].ref.get() == group) found = i;
  if (found < 0) {
    const GroupSlot fresh{group, group, group->transform().position(), group->maxRadius, 0};
    if (freeGroups_.empty()) {
      found = static_cast<int>(groups_.size());
      groups_.push_back(fresh);
    } else {
      found = freeGroups_.back();
      freeGroups_.pop_back();
      groups_[found] = fresh;
    }
  }
  ++groups_[found].elemCount;
  lastGroupSlot_ = found;
  return found;
}

void SwarmManager::ReleaseGroupSlot(int slot) {
  if (slot < 0) return;
  GroupSlot& group = groups_[slot];
  if (--group.elemCount > 0) return;
  group.ref.reset();
  group.group = nullptr;
  freeGroups_.push_back(slot);
}

void SwarmManager::Sweep() {
  // Most frames remove nothing: find the first fallen row before moving any.
  const int count = table_.size();
  const float* destroy = table_.column(SwarmElemTable::kDestroy);
  int first = 0;
  while (first + kSweepBlock <= count && !AnyMarked(destroy + first)) first += kSweepBlock;
  while (first < count && destroy[first] == 0) ++first;
  int kept = first;
  for (int i = first; i < count; ++i) {
    SwarmElem* elem = allElems[static_cast<std::size_t>(i)];
    if (destroy[i] == 0) {
      allElems[static_cast<std::size_t>(kept)] = elem;
      table_.move(i, kept);
      if (elem->registryRow_ == i) elem->registryRow_ = kept;
      ++kept;
      continue;
    }
    Release(i);
    if (engine::Scene* owner = elem->scene()) owner->destroy(&elem->gameObject());
  }
  allElems.resize(static_cast<std::size_t>(kept));
  table_.truncate(kept);
  RepointReleased();
}

void SwarmManager::Release(int row) {
  ReleaseGroupSlot(table_.group(row));
  SwarmElem* elem = allElems[static_cast<std::size_t>(row)];
  if (--elem->registrations_ > 0) {
    if (elem->registryRow_ == row) repoint_.push_back(elem);
    return;
  }
  elem->state_ = table_.state(row);
  elem->registeredIn_ = nullptr;
  elem->registryRow_ = -1;
}

void SwarmManager::RepointReleased() {
  for (SwarmElem* elem : repoint_)
    for (std::size_t i = allElems.size(); i-- > 0;)
      if (allElems[i] == elem) {
        elem->registryRow_ = static_cast<int>(i);
        break;
      }
  repoint_.clear();
}

void SwarmManager::RemoveAt(int index) {
  Release(index);
  allElems.erase(allElems.begin() + index);
  table_.erase(index);
  // Row i was row i + 1.
  for (std::size_t i = static_cast<std::size_t>(index); i < allElems.size(); ++i)
    if (allElems[i]->registryRow_ == static_cast<int>(i) + 1) allElems[i]->registryRow_ = static_cast<int>(i);
  RepointReleased();
}

void SwarmManager::Forget(SwarmElem* elem) {
  for (std::size_t i = allElems.size(); i-- > 0;)
    if (allElems[i] == elem) RemoveAt(static_cast<int>(i));
}

void SwarmManager::DetachAll() {
  for (std::size_t i = 0; i < allElems.size(); ++i) {
    SwarmElem* elem = allElems[i];
    if (elem->registeredIn_ != this) continue;  // an earlier row of the same element
    elem->state_ = table_.state(elem->registryRow_);
    elem->registeredIn_ = nullptr;
    elem->registrations_ = 0;
    elem->registryRow_ = -1;
  }
}

namespace {
const engine::Reflect<SwarmManager, CoreBehaviour> reflectSwarmManager{
    "SwarmManager", [](auto& r) { r.field("onHitElem", &SwarmManager::onHitElem); }};
}  // namespace
