#include "game/swarm/swarm_group.h"

#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/math/random.h"
#include "game/swarm/swarm_elem.h"
#include "game/swarm/swarm_manager.h"

void SwarmGroup::Spawn(SwarmManager* swarmManager, engine::Transform* parent, std::optional<glm::vec3> initPos) {
  manager = swarmManager;
  const ::CoreDef* def = initCount > 0 ? CoreDef() : nullptr;
  const SwarmElem* elemTemplate = elemPrefabOverride.get();
  if (!elemTemplate && def) elemTemplate = def->swarmDef.elemPrefab.get();
  if (initCount > 0 && !elemTemplate) engine::logError("SwarmGroup has no element template to spawn", this);
  const float initSpeed = def ? def->swarmDef.initSpeed : 0.0f;
  for (int i = 0; elemTemplate && i < initCount; ++i) {
    SwarmElem* elem = engine::instantiate(*elemTemplate, parent);
    elem->transform().setPosition(
        initPos ? *initPos : transform().position() + engine::Random::insideUnitSphere() * maxRadius * 2.0f);
    elem->group = this;
    elem->SetCurrentSpeed(engine::Random::insideUnitSphere() * initSpeed);
    if (swarmManager) swarmManager->RegisterElem(elem);
  }
  remainingCount_ = initCount;
}

void SwarmGroup::KillAll() {
  if (SwarmManager* owner = manager.get()) owner->KillGroup(this);
}

void SwarmGroup::OnElemDestroyed() { --remainingCount_; }

namespace {
const engine::Reflect<SwarmGroup, CoreBehaviour> reflectSwarmGroup{"SwarmGroup", [](auto& r) {
                                                                     r.field("initCount", &SwarmGroup::initCount)
                                                                         .field("maxRadius", &SwarmGroup::maxRadius)
                                                                         .field("elemPrefabOverride",
                                                                                &SwarmGroup::elemPrefabOverride)
                                                                         .operation("KillAll", &SwarmGroup::KillAll);
                                                                   }};
}  // namespace
