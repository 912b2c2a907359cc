#include "game/swarm/swarm_manager.h"

#include <algorithm>
#include <cmath>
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
}  // namespace

SwarmManager::SwarmManager() = default;

SwarmManager::~SwarmManager() { DetachAll(); }

void SwarmManager::SetPlayer(Player* target) { player = target; }

void SwarmManager::RegisterElem(SwarmElem* elem) {
  if (!elem) return;
  // The element tells one manager of its destruction: a manager it left for this one
  // forgets it first.
  if (elem->registeredIn_ && elem->registeredIn_ != this) elem->registeredIn_->Forget(elem);
  allElems.push_back(elem);
  slots_.push_back({&elem->transform(), GroupSlotOf(elem->group.get())});
  elem->registeredIn_ = this;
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
  slots_.clear();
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
  const float dt = engine::Time::deltaTime();
  SwarmStepLanes::Params params{};
  params.springForce = swarm.springForce;
  params.dampForce = swarm.dampForce;
  params.gravity = swarm.deathGravityForce;
  params.dt = dt;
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
    lanes_.integrate(passCount, params);
    WriteBack(first, passCount, dt);
    first += passCount;
  }
}

void SwarmManager::update() { Sweep(); }

void SwarmManager::lateUpdate() { nearPlayer_ = false; }

void SwarmManager::onDestroy() { DetachAll(); }

void SwarmManager::Prefetch(std::size_t index) const {
  if (index >= allElems.size()) return;
  // Both lines are written back in the same pass.
  __builtin_prefetch(&allElems[index]->group, 1);
  __builtin_prefetch(&slots_[index].transform->hasChanged, 1);
}

int SwarmManager::GatherElems(int first, int count, SwarmStepLanes::Params& params) {
  const engine::Transform* parent = slots_[static_cast<std::size_t>(first)].transform->parent();
  SetPassParent(parent, params);
  for (int lane = 0; lane < count; ++lane) {
    const std::size_t index = static_cast<std::size_t>(first + lane);
    Prefetch(index + kPrefetchAhead);
    const SwarmElem& elem = *allElems[index];
    const ElemSlot& slot = slots_[index];
    if (slot.transform->parent() != parent) return lane;
    const glm::vec3& position = slot.transform->localPosition();
    const bool alive = elem.deathTime < 0;
    // An element without a group has no anchor to be pulled to: it only keeps damping.
    const bool loose = alive && slot.group < 0;
    const glm::vec3 anchor = !alive  ? glm::vec3(0.0f)
                             : loose ? elem.deltaToGroup
                                     : groups_[slot.group].position + elem.deltaToGroup;
    SwarmStepLanes::Batch& lanes = lanes_.batchOf(lane);
    const int j = SwarmStepLanes::slotOf(lane);
    lanes.posX[j] = position.x;
    lanes.posY[j] = position.y;
    lanes.posZ[j] = position.z;
    lanes.speedX[j] = elem.currentSpeed.x;
    lanes.speedY[j] = elem.currentSpeed.y;
    lanes.speedZ[j] = elem.currentSpeed.z;
    lanes.anchorX[j] = anchor.x;
    lanes.anchorY[j] = anchor.y;
    lanes.anchorZ[j] = anchor.z;
    lanes.loose[j] = loose ? 1.0f : 0.0f;
    lanes.alive[j] = alive ? 1.0f : 0.0f;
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

// The write-back helpers below are inlined into the pass loop; only the rare offset draw
// stays a call.
inline void SwarmManager::UpdateElem(int index, int lane, float dt) {
  if (allElems[index]->deathTime < 0)
    UpdateAliveElem(index, lane, dt);
  else
    UpdateDeadElem(index, lane);
}

inline void SwarmManager::UpdateAliveElem(int index, int lane, float dt) {
  SwarmElem& elem = *allElems[index];
  MoveElem(index, lane);
  elem.changeDeltaDelay -= dt;
  if (elem.changeDeltaDelay <= 0) DrawOffset(elem, slots_[index].group);
  if (lanes_.batchOf(lane).inside[SwarmStepLanes::slotOf(lane)] != 0) nearPlayer_ = true;
}

void SwarmManager::DrawOffset(SwarmElem& elem, int group) {
  engine::RandomGenerator& random = engine::Random::generator();
  elem.deltaToGroup = random.insideUnitSphere() * (group >= 0 ? groups_[group].maxRadius : 0.0f);
  elem.changeDeltaDelay = random.range(0.0f, changeDeltaDelayMax_);
}

inline void SwarmManager::UpdateDeadElem(int index, int lane) {
  SwarmElem& elem = *allElems[index];
  if (elem.destroy) return;
  MoveElem(index, lane);
  if (lanes_.batchOf(lane).below[SwarmStepLanes::slotOf(lane)] != 0) elem.destroy = true;
}

inline void SwarmManager::MoveElem(int index, int lane) {
  SwarmElem& elem = *allElems[index];
  engine::Transform& transform = *slots_[index].transform;
  const SwarmStepLanes::Batch& lanes = lanes_.batchOf(lane);
  const int j = SwarmStepLanes::slotOf(lane);
  elem.currentSpeed = glm::vec3(lanes.speedX[j], lanes.speedY[j], lanes.speedZ[j]);
  const glm::vec3 local(lanes.posX[j], lanes.posY[j], lanes.posZ[j]);
  if (lanes.turn[j] == 0)
    transform.setLocalPosition(local);
  else
    transform.setLocalPositionAndRotation(local, glm::quat(lanes.rotW[j], lanes.rotX[j], lanes.rotY[j], lanes.rotZ[j]));
}

void SwarmManager::WriteBack(int first, int count, float dt) {
  for (int lane = 0; lane < count; ++lane) UpdateElem(first + lane, lane, dt);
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
  // Most frames remove nothing: find the first fallen element before moving any entry.
  const std::size_t count = allElems.size();
  std::size_t first = 0;
  for (; first < count; ++first) {
    if (first + kPrefetchAhead < count) __builtin_prefetch(&allElems[first + kPrefetchAhead]->destroy);
    if (allElems[first]->destroy) break;
  }
  std::size_t kept = first;
  for (std::size_t i = first; i < count; ++i) {
    SwarmElem* elem = allElems[i];
    if (!elem->destroy) {
      allElems[kept] = elem;
      slots_[kept] = slots_[i];
      ++kept;
      continue;
    }
    Release(i);
    if (engine::Scene* owner = elem->scene()) owner->destroy(&elem->gameObject());
  }
  allElems.resize(kept);
  slots_.resize(kept);
}

void SwarmManager::Release(std::size_t index) {
  ReleaseGroupSlot(slots_[index].group);
  SwarmElem* elem = allElems[index];
  if (--elem->registrations_ == 0) elem->registeredIn_ = nullptr;
}

void SwarmManager::RemoveAt(int index) {
  Release(static_cast<std::size_t>(index));
  allElems.erase(allElems.begin() + index);
  slots_.erase(slots_.begin() + index);
}

void SwarmManager::Forget(SwarmElem* elem) {
  for (std::size_t i = allElems.size(); i-- > 0;)
    if (allElems[i] == elem) RemoveAt(static_cast<int>(i));
}

void SwarmManager::DetachAll() {
  for (SwarmElem* elem : allElems) {
    elem->registeredIn_ = nullptr;
    elem->registrations_ = 0;
  }
}

namespace {
const engine::Reflect<SwarmManager, CoreBehaviour> reflectSwarmManager{
    "SwarmManager", [](auto& r) { r.field("onHitElem", &SwarmManager::onHitElem); }};
}  // namespace
