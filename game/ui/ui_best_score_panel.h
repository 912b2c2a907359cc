#pragma once
// A score shown at a world position.

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "toolkit/ui/counters/ui_incrementable_counter.h"

class UIBestScorePanel : public engine::Component {
 public:
  // Authored.
  engine::Ref<VORN::OndraToolkit::UI::UIIncrementableCounter> scoreCounter;

  // Moves the panel to the world position and shows the score at once.
  void Setup(glm::vec3 position, int score);
};
