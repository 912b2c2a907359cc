/*
 * Creates a group's elements and counts how many are left. Spawn picks a template, scales and caps
 * the count, takes each element from the scene's pool or instantiates it, sets it up and hands it
 * to the manager, if there is one. KillAll goes back through that manager, so it does nothing
 * while none is set. Deaths reach the group as a decrement of the count.
 */
#include "game/swarm/swarm_group.h"

#include <algorithm>
#include <string>

#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/math/random.h"
#include "game/combat/hit_target.h"
#include "game/swarm/swarm_elem.h"
#include "game/swarm/swarm_elem_pool.h"
#include "game/swarm/swarm_manager.h"

namespace {

// No group makes more elements than the whole swarm may hold: an authored count beyond
// maxElemCount is a slip that would otherwise create elements without end. Groups within
// it spawn as authored, whatever the swarm already holds.
int cappedCount(int wanted, const ::CoreDef* def, const SwarmGroup* group) {
  if (!def || wanted <= def->swarmDef.maxElemCount) return wanted;
  const int cap = def->swarmDef.maxElemCount;
  engine::logWarning("SwarmGroup asks for " + std::to_string(wanted) + " elements; " + std::to_string(cap) +
                         " spawned, the most maxElemCount allows",
                     group);
  return cap;
}

}  // namespace

void SwarmGroup::Spawn(SwarmManager* swarmManager, engine::Transform* parent, std::optional<glm::vec3> initPos) {
  manager = swarmManager;
  const ::CoreDef* def = initCount > 0 ? CoreDef() : nullptr;
  const SwarmElem* elemTemplate = elemPrefabOverride.get();
  // The override wins and the shared prefab is the fallback. With initCount 0 def is null, and a
  // missing template is not reported.
  if (!elemTemplate && def) elemTemplate = def->swarmDef.elemPrefab.get();
  if (initCount > 0 && !elemTemplate) engine::logError("SwarmGroup has no element template to spawn", this);
  const float initSpeed = def ? def->swarmDef.initSpeed : 0.0f;
  const LevelScaling scaling = swarmManager ? swarmManager->levelScaling : LevelScaling{};
  const int count = elemTemplate ? cappedCount(LevelScaling::Scale(initCount, scaling.count), def, this) : 0;
  engine::Scene* scene = parent ? parent->gameObject().scene() : this->scene();
  SwarmElemPool* pool = scene && count > 0 ? &scene->subsystem<SwarmElemPool>() : nullptr;
  for (int i = 0; i < count; ++i) {
    SwarmElem* elem = pool ? pool->Make(*elemTemplate, parent) : engine::instantiate(*elemTemplate, parent);
    if (HitTarget* target = elem->hitTarget.get())
      target->ResetHP(std::max(1, LevelScaling::Scale(target->initHP, scaling.hp)));
    // With maxRadius 3 the scatter reaches up to 6 units from the group.
    elem->transform().setPosition(
        initPos ? *initPos : transform().position() + engine::Random::insideUnitSphere() * maxRadius * 2.0f);
    // Position, group and speed are set before registering, because the table takes pose, state
    // and group slot when it makes the row.
    elem->group = this;
    elem->SetCurrentSpeed(engine::Random::insideUnitSphere() * initSpeed);
    if (swarmManager) swarmManager->RegisterElem(elem);
  }
  // The number really made: if scaling turns an initCount of 10 into 15 and the cap is 12, this is
  // 12.
  remainingCount_ = elemTemplate ? count : initCount;
}

void SwarmGroup::KillAll() {
  if (SwarmManager* owner = manager.get()) owner->KillGroup(this);
}

void SwarmGroup::OnElemDestroyed() { --remainingCount_; }

namespace {
const engine::Reflect<SwarmGroup, CoreBehaviour> reflectSwarmGroup{
    "SwarmGroup", [](auto& r) {
      r.field("initCount", &SwarmGroup::initCount, engine::FieldRule::NonNegative)
          .field("maxRadius", &SwarmGroup::maxRadius, engine::FieldRule::NonNegative)
          .field("elemPrefabOverride", &SwarmGroup::elemPrefabOverride)
          .operation("KillAll", &SwarmGroup::KillAll);
    }};
}  // namespace
