/*
 * Ties an object's uniform local scale to the share of HP a hit target has left. The scale is set
 * at start and again on each onHit event, to which awake subscribes and from which onDestroy
 * unsubscribes. Nothing is polled in between, so an HP change that raises no onHit shows only at
 * the next update of the scale.
 */
#include "game/combat/scale_per_hp.h"

#include <algorithm>

#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/math/conventions.h"
#include "game/combat/hit_target.h"

void ScalePerHp::awake() {
  HitTarget* target = hitTarget.get();
  if (!target) return;
  // The handler holds a Ref instead of a raw this, so it can check that the component still exists
  // before calling it.
  engine::Ref<ScalePerHp> self(this);
  // Kept apart from hitTarget so that onDestroy unsubscribes from this same target even if
  // hitTarget is reassigned meanwhile.
  subscribedTarget_ = target;
  subscription_ = target->onHit.subscribe([self] {
    if (self) self->UpdateScale();
  });
}

void ScalePerHp::start() { UpdateScale(); }

void ScalePerHp::onDestroy() {
  if (HitTarget* target = subscribedTarget_.get()) target->onHit.unsubscribe(subscription_);
}

void ScalePerHp::UpdateScale() {
  const HitTarget* target = hitTarget.get();
  if (!target) return;
  // Without hit points to lose there is nothing to scale by: full size while alive.
  const float t = target->initHP != 0 ? static_cast<float>(target->HP()) / static_cast<float>(target->initHP)
                                      : (target->HP() > 0 ? 1.0f : 0.0f);
  // With 30 of 120 HP, t is 0.25, and scales from 0.2 to 1.0 give 0.4. The clamp holds HP above
  // initHP at maxScale and negative HP at minScale.
  const float s = engine::lerp(minScale, maxScale, std::clamp(t, 0.0f, 1.0f));
  transform().setLocalScale(glm::vec3(s));
}

namespace {
const engine::Reflect<ScalePerHp, engine::Component> reflectScalePerHp{"ScalePerHp", [](auto& r) {
                                                                         r.field("hitTarget", &ScalePerHp::hitTarget)
                                                                             .field("maxScale", &ScalePerHp::maxScale)
                                                                             .field("minScale", &ScalePerHp::minScale)
                                                                             .operation("UpdateScale",
                                                                                        &ScalePerHp::UpdateScale);
                                                                       }};
}  // namespace
