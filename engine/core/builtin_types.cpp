// Reflection of the engine's own scene types: content can bind listeners to them.
#include <cmath>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/math/curve.h"

namespace engine {
namespace {

const Reflect<GameObject> reflectGameObject{"GameObject",
                                            [](auto& r) { r.operation("SetActive", &GameObject::setActive); }};
const Reflect<Component> reflectComponent{"Component", [](auto&) {}};
const Reflect<Transform, Component> reflectTransform{"Transform", [](auto&) {}};
const Reflect<Asset> reflectAsset{"Asset", [](auto&) {}};

const Reflect<CurveKey> reflectCurveKey{"CurveKey", [](auto& r) {
                                          r.field("time", &CurveKey::time)
                                              .field("value", &CurveKey::value)
                                              .field("inTangent", &CurveKey::inTangent)
                                              .field("outTangent", &CurveKey::outTangent);
                                        }};
// An authored curve has keys, in time order: a curve out of order is an authoring slip that
// sorting would hide.
void checkCurveKeys(Curve& curve, LoadContext& ctx) {
  if (curve.keys.empty()) ctx.failAt("keys", "a curve needs at least one key");
  for (std::size_t i = 0; i < curve.keys.size(); ++i) {
    const float time = curve.keys[i].time;
    const std::string at = "keys[" + std::to_string(i) + "].time";
    if (!std::isfinite(time)) ctx.failAt(at, "a key time must be a finite number");
    if (i > 0 && time < curve.keys[i - 1].time)
      ctx.failAt(at, "keys must be in time order: " + Json(time).dump() + " comes after " +
                         Json(curve.keys[i - 1].time).dump());
  }
}

const Reflect<Curve> reflectCurve{"Curve", [](auto& r) { r.field("keys", &Curve::keys).afterRead(&checkCurveKeys); }};

}  // namespace
}  // namespace engine
