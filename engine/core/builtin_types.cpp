// Reflection of the engine's own scene types: content can bind listeners to them.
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
const Reflect<Curve> reflectCurve{
    "Curve", [](auto& r) { r.field("keys", &Curve::keys).afterRead([](Curve& c) { c.sortKeys(); }); }};

}  // namespace
}  // namespace engine
