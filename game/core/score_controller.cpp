/*
 * Adds up the level's score in 64 bits and tells listeners of each increment.
 */
#include "game/core/score_controller.h"

#include "engine/core/reflection.h"

void ScoreController::IncScore(std::int64_t inc, engine::Transform* obj, ScoreType type) {
  score_ += inc;
  // An increment of 4294967301 (2^32 + 5) is added whole but announced as 5.
  onScore.invoke(static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(inc))), obj, type);
}

void ScoreController::Reset() { score_ = 0; }

void ScoreController::Setup() { score_ = 0; }

namespace {
// Initialising this constant runs the enum's registration, ahead of the class below.
const bool reflectScoreType = [] {
  engine::reflectEnum<ScoreController::ScoreType>("ScoreType",
                                                  {{"DEFAULT_SCORE", ScoreController::ScoreType::DEFAULT_SCORE}});
  return true;
}();
const engine::Reflect<ScoreController, CoreBehaviour> reflectScoreController{
    "ScoreController", [](auto& r) { r.field("onScore", &ScoreController::onScore); }};
}  // namespace
