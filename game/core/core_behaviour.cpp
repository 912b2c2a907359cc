/*
 * Finds the CoreDef for a core component, from its own field or else from a provider above it, and
 * registers both component types.
 */
#include "game/core/core_behaviour.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"

const ::CoreDef* CoreBehaviour::CoreDef() {
  if (coreDef) return coreDef.get();
  if (auto* provider = getComponentInParent<CoreDefProvider>(true)) {
    // If the provider's own reference is empty, coreDef stays empty too: the call returns null
    // without the warning, and the next call searches again.
    coreDef = provider->coreDef;
    return coreDef.get();
  }
  engine::logWarning("CoreBehaviour should be a child of its CoreDefProvider", this);
  return coreDef.get();
}

namespace {
const engine::Reflect<CoreDefProvider, engine::Component> reflectCoreDefProvider{
    "CoreDefProvider", [](auto& r) { r.field("coreDef", &CoreDefProvider::coreDef, engine::FieldRule::Required); }};
const engine::Reflect<CoreBehaviour, engine::Component> reflectCoreBehaviour{
    "CoreBehaviour", [](auto& r) { r.field("coreDef", &CoreBehaviour::coreDef); }};
}  // namespace
