/*
 * Registers the material's fields under the names that content uses, during static initialisation.
 */
#include "engine/render/material.h"

#include "engine/core/reflection.h"

namespace engine {
namespace {
const Reflect<Material, Asset> reflectMaterial{
    "Material", [](auto& r) {
      // The two shadow fields alone carry the NonNegative rule; colours are registered without
      // one.
      r.field("color", &Material::color)
          .field("emission", &Material::emission)
          .field("lit", &Material::lit)
          .field("transparent", &Material::transparent)
          .field("blobShadowRadius", &Material::blobShadowRadius, FieldRule::NonNegative)
          .field("blobShadowAlpha", &Material::blobShadowAlpha, FieldRule::NonNegative);
    }};
}  // namespace
}  // namespace engine
