#include "game/swarm/swarm_manager.h"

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
// Hamilton product written out: the step runs it once per element.
glm::quat multiply(const glm::quat& a, const glm::quat& b) {
  return glm::quat(a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                   a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w);
}
}  // namespace

SwarmManager::Affine SwarmManager::Affine::of(const glm::mat4& m) {
  return {glm::vec3(m[0]), glm::vec3(m[1]), glm::vec3(m[2]), glm::vec3(m[3])};
}

SwarmManager::SwarmManager() = default;

SwarmManager::~SwarmManager() { DetachAll(); }

void SwarmManager::SetPlayer(Player* target) { player = target; }

void SwarmManager::RegisterElem(SwarmElem* elem) {
  if (!elem) return;
  // The element tells one manager of its destruction: a manager it left for this one
  // forgets it first.
  if (elem->registeredIn_ && elem->registeredIn_ != this) elem->registeredIn_->Forget(elem);
  allElems.push_back(elem);
  lanes_.reserve(ElemCount());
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
  changeDeltaDelayMax_ = swarm.changeDeltaDelayMax;
  destroyY_ = swarm.destroyY;
  RefreshGroups();
  parentCache_.valid = false;
  const int count = ElemCount();
  GatherElems(count);
  lanes_.integrate(count, params);
  for (int i = 0; i < count; ++i) UpdateElem(i, dt);
}

void SwarmManager::update() { Sweep(); }

void SwarmManager::lateUpdate() { nearPlayer_ = false; }

void SwarmManager::onDestroy() { DetachAll(); }

void SwarmManager::GatherElems(int count) {
  for (int i = 0; i < count; ++i) {
    const SwarmElem& elem = *allElems[i];
    const ElemSlot& slot = slots_[i];
    const glm::vec3 position = WorldPosition(*slot.transform);
    const bool alive = elem.deathTime < 0;
    // An element without a group has no anchor to be pulled to: it only keeps damping.
    const glm::vec3 anchor = !alive            ? position
                             : slot.group >= 0 ? groups_[slot.group].position + elem.deltaToGroup
                                               : position + elem.deltaToGroup;
    SwarmStepLanes::Batch& lanes = lanes_.batchOf(i);
    const int j = SwarmStepLanes::slotOf(i);
    lanes.posX[j] = position.x;
    lanes.posY[j] = position.y;
    lanes.posZ[j] = position.z;
    lanes.speedX[j] = elem.currentSpeed.x;
    lanes.speedY[j] = elem.currentSpeed.y;
    lanes.speedZ[j] = elem.currentSpeed.z;
    lanes.anchorX[j] = anchor.x;
    lanes.anchorY[j] = anchor.y;
    lanes.anchorZ[j] = anchor.z;
    lanes.alive[j] = alive ? 1.0f : 0.0f;
  }
}

void SwarmManager::UpdateElem(int index, float dt) {
  if (allElems[index]->deathTime < 0)
    UpdateAliveElem(index, dt);
  else
    UpdateDeadElem(index);
}

void SwarmManager::UpdateAliveElem(int index, float dt) {
  SwarmElem& elem = *allElems[index];
  MoveElem(index);
  elem.changeDeltaDelay -= dt;
  if (elem.changeDeltaDelay <= 0) {
    const int group = slots_[index].group;
    elem.deltaToGroup = engine::Random::insideUnitSphere() * (group >= 0 ? groups_[group].maxRadius : 0.0f);
    elem.changeDeltaDelay = engine::Random::range(0.0f, changeDeltaDelayMax_);
  }
  if (lanes_.batchOf(index).inside[SwarmStepLanes::slotOf(index)] != 0) nearPlayer_ = true;
}

void SwarmManager::UpdateDeadElem(int index) {
  SwarmElem& elem = *allElems[index];
  if (elem.destroy) return;
  if (MoveElem(index).y < destroyY_) elem.destroy = true;
}

glm::vec3 SwarmManager::WorldPosition(const engine::Transform& transform) {
  const engine::Transform* parent = transform.parent();
  if (!parent) return transform.localPosition();
  RefreshParent(parent);
  return parentCache_.toWorld.apply(transform.localPosition());
}

glm::vec3 SwarmManager::MoveElem(int index) {
  SwarmElem& elem = *allElems[index];
  engine::Transform& transform = *slots_[index].transform;
  const SwarmStepLanes::Batch& lanes = lanes_.batchOf(index);
  const int j = SwarmStepLanes::slotOf(index);
  const glm::vec3 moved(lanes.posX[j], lanes.posY[j], lanes.posZ[j]);
  const glm::vec3 speed(lanes.speedX[j], lanes.speedY[j], lanes.speedZ[j]);
  elem.currentSpeed = speed;
  const engine::Transform* parent = transform.parent();
  if (parent) RefreshParent(parent);
  const glm::vec3 local = parent ? parentCache_.toLocal.apply(moved) : moved;
  // A standing element keeps its heading.
  if (speed.x * speed.x + speed.y * speed.y + speed.z * speed.z < 1e-12f) {
    transform.setLocalPosition(local);
    return moved;
  }
  const glm::quat heading(lanes.rotW[j], lanes.rotX[j], lanes.rotY[j], lanes.rotZ[j]);
  transform.setLocalPositionAndRotation(local, parent ? multiply(parentCache_.inverseRotation, heading) : heading);
  return moved;
}

void SwarmManager::CacheParent(const engine::Transform* parent) {
  parentCache_.parent = parent;
  parentCache_.valid = true;
  const glm::mat4& toWorld = parent->localToWorldMatrix();
  parentCache_.toWorld = Affine::of(toWorld);
  parentCache_.toLocal = Affine::of(glm::inverse(toWorld));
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
  std::size_t kept = 0;
  for (std::size_t i = 0; i < allElems.size(); ++i) {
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
