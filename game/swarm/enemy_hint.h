#pragma once
// Marks an enemy that has a first-meeting hint: each time one enters play it announces
// itself on its scene's meeting event, and whoever shows hints decides whether the player
// has seen this one already.

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {
class Scene;
}

class EnemyHint : public engine::Component {
 public:
  // Authored.
  std::string hintId;   // the saved key's id
  std::string hintKey;  // locale key of the one-line hint

  // Raised by every enemy of scene with a hint as it starts.
  static engine::Event<EnemyHint*>& Met(engine::Scene& scene);

  void start() override;
};
