#pragma once
// The level's score: one point per killed element, reset at each warm-up.

#include <cstdint>

#include "engine/core/event.h"
#include "engine/core/transform.h"
#include "game/core/core_behaviour.h"

class ScoreController : public CoreBehaviour {
 public:
  enum class ScoreType : std::int32_t { DEFAULT_SCORE = 0 };
  // Increment (its low 32 bits), the scored object, the kind of score.
  using ScoreEvent = engine::Event<std::int32_t, engine::Transform*, ScoreType>;

  ScoreEvent onScore;

  std::int64_t Score() const { return score_; }

  // Adds the full increment, then raises onScore with its low 32 bits.
  void IncScore(std::int64_t inc, engine::Transform* obj, ScoreType type);
  // Both set the score to 0 and raise nothing.
  void Reset();
  void Setup();

 private:
  std::int64_t score_ = 0;
};
