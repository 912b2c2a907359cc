#pragma once
// Puts its object half-way between two others, on request (offered to content).

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace VORN::OndraToolkit {

class PlaceBetween : public engine::Component {
 public:
  // Authored.
  engine::Ref<engine::Transform> obj1;
  engine::Ref<engine::Transform> obj2;

  // World position at the midpoint of obj1 and obj2; nothing unless both are set.
  void Place();
};

}  // namespace VORN::OndraToolkit
