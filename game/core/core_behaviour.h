#pragma once
// Base of the game's core components, and the ancestor component that hands them the
// CoreDef.
//
// Inside classes deriving from CoreBehaviour the name CoreDef is the inherited accessor;
// name the type as ::CoreDef there.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/core/core_def.h"

class CoreDefProvider : public engine::Component {
 public:
  engine::Ref<::CoreDef> coreDef;
};

class CoreBehaviour : public engine::Component {
 public:
  engine::Ref<::CoreDef> coreDef;

  // `coreDef` when set; otherwise the nearest CoreDefProvider's (on this object or an
  // ancestor), kept in `coreDef` so the search runs once. Without a provider it logs a
  // warning and returns nullptr.
  const ::CoreDef* CoreDef();
};
