/*
 * Holds one element's link to its motion state, its materials and its group. The setters go
 * through Change, which reads the whole state, edits one part and writes it back wherever the link
 * says it lives. Dying stamps the time, swaps the material and tells the group; Revive undoes the
 * state for reuse, and both ways of ending leave the table.
 */
#include "game/swarm/swarm_elem.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/combat/hit_target.h"
#include "game/swarm/swarm_group.h"

namespace {
void setSharedMaterial(const std::vector<engine::Ref<engine::MeshRenderer>>& renderers,
                       const engine::Ref<engine::Material>& material) {
  for (const auto& renderer : renderers)
    if (renderer) renderer->setSharedMaterial(material.get());
}
}  // namespace

// Also takes a reused element out of deathMat, which Revive does not touch.
void SwarmElem::awake() { setSharedMaterial(renderers, aliveMat); }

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

// The death time is written before the group is told, so the element already reads as dead inside
// OnElemDestroyed.
void SwarmElem::OnDie() {
  const float now = engine::Time::time();
  Change([now](SwarmElemState& state) { state.deathTime = now; });
  setSharedMaterial(renderers, deathMat);
  if (SwarmGroup* owner = group.get()) owner->OnElemDestroyed();
}

// The default state has a deathTime of -1, which makes the element alive again. The group is
// dropped too, so the next spawner must set its own.
void SwarmElem::Revive() {
  group = nullptr;
  Change([](SwarmElemState& state) { state = SwarmElemState{}; });
}

void SwarmElem::JoinTable(SwarmElemTable& table) { table.add(this, link_, transform(), group.get()); }

void SwarmElem::LeaveTable() {
  if (link_.table) link_.table->removeAll(link_);
}

void SwarmElem::onDestroy() { LeaveTable(); }

// Covers an element destroyed without onDestroy having run; its link must not stay in a table that
// outlives it.
SwarmElem::~SwarmElem() { LeaveTable(); }

namespace {
const engine::Reflect<SwarmElem, engine::Component> reflectSwarmElem{"SwarmElem", [](auto& r) {
                                                                       r.field("hitTarget", &SwarmElem::hitTarget)
                                                                           .field("renderers", &SwarmElem::renderers)
                                                                           .field("aliveMat", &SwarmElem::aliveMat)
                                                                           .field("deathMat", &SwarmElem::deathMat);
                                                                     }};
}  // namespace
