/*
 * Moves the panel and hands the score to its counter; without a counter the panel still moves and
 * the score is dropped.
 */
#include "game/ui/ui_best_score_panel.h"

#include "engine/core/reflection.h"
#include "engine/core/transform.h"

void UIBestScorePanel::Setup(glm::vec3 position, int score) {
  transform().setPosition(position);
  if (scoreCounter) scoreCounter->Init(score);
}

namespace {
const engine::Reflect<UIBestScorePanel, engine::Component> reflectUIBestScorePanel{
    "UIBestScorePanel", [](auto& r) { r.field("scoreCounter", &UIBestScorePanel::scoreCounter); }};
}  // namespace
