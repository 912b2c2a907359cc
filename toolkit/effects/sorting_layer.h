#pragma once
// Gives the mesh renderer on the same object its sorting layer and order at creation.

#include <string>

#include "engine/core/component.h"

namespace VORN::OndraToolkit {

class SortingLayer : public engine::Component {
 public:
  // Authored.
  std::string SortingLayerName{"Default"};
  int SortingOrder = 0;

  void awake() override { Apply(); }

 private:
  // Writes both values to the mesh renderer, if the object has one.
  void Apply();
};

}  // namespace VORN::OndraToolkit
