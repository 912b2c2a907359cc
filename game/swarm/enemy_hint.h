#pragma once
// Marks an enemy that has a first-meeting hint: each time one enters play it announces
// itself, and whoever shows hints decides whether the player has seen this one already.

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"

class EnemyHint : public engine::Component {
 public:
  // Authored.
  std::string hintId;   // the saved key's id
  std::string hintKey;  // locale key of the one-line hint

  // Raised by every enemy with a hint as it starts (on the thread of its scene).
  static engine::Event<EnemyHint*>& Met();

  void start() override;
};
