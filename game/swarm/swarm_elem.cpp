#include "game/swarm/swarm_elem.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/combat/hit_target.h"
#include "game/swarm/swarm_group.h"
#include "game/swarm/swarm_manager.h"

namespace {
void setSharedMaterial(const std::vector<engine::Ref<engine::MeshRenderer>>& renderers,
                       const engine::Ref<engine::Material>& material) {
  for (const auto& renderer : renderers)
    if (renderer) renderer->setSharedMaterial(material.get());
}
}  // namespace

void SwarmElem::awake() { setSharedMaterial(renderers, aliveMat); }

SwarmElemState SwarmElem::State() const { return registeredIn_ ? registeredIn_->table_.state(registryRow_) : state_; }

void SwarmElem::SetState(const SwarmElemState& state) {
  if (registeredIn_)
    registeredIn_->SetElemState(this, state);
  else
    state_ = state;
}

void SwarmElem::SetCurrentSpeed(const glm::vec3& speed) {
  Change([&](SwarmElemState& state) { state.currentSpeed = speed; });
}

void SwarmElem::SetDeltaToGroup(const glm::vec3& delta) {
  Change([&](SwarmElemState& state) { state.deltaToGroup = delta; });
}

void SwarmElem::SetChangeDeltaDelay(float delay) {
  Change([&](SwarmElemState& state) { state.changeDeltaDelay = delay; });
}

void SwarmElem::SetDestroy(bool value) {
  Change([&](SwarmElemState& state) { state.destroy = value; });
}

void SwarmElem::OnDie() {
  const float now = engine::Time::time();
  Change([now](SwarmElemState& state) { state.deathTime = now; });
  setSharedMaterial(renderers, deathMat);
  if (SwarmGroup* owner = group.get()) --owner->remainingCount_;
}

void SwarmElem::onDestroy() {
  if (registeredIn_) registeredIn_->Forget(this);
}

SwarmElem::~SwarmElem() {
  if (registeredIn_) registeredIn_->Forget(this);
}

namespace {
const engine::Reflect<SwarmElem, engine::Component> reflectSwarmElem{"SwarmElem", [](auto& r) {
                                                                       r.field("hitTarget", &SwarmElem::hitTarget)
                                                                           .field("renderers", &SwarmElem::renderers)
                                                                           .field("aliveMat", &SwarmElem::aliveMat)
                                                                           .field("deathMat", &SwarmElem::deathMat);
                                                                     }};
}  // namespace
