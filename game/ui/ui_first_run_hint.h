#pragma once
// The first-run hint: on the very first level, a hand showing "hold to fire, drag to aim"
// appears when the game starts and goes once the player has both fired and turned by
// minTurnAngle. It does not come back in that run once done.

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/event_subscriptions.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

class CoreController;
class Player;

class UIFirstRunHint : public engine::Component {
 public:
  // Authored; the controller defaults to the scene's.
  engine::Ref<CoreController> coreController;
  engine::Ref<engine::GameObject> hint;
  float minTurnAngle = 20;  // degrees

  bool Fired() const { return fired_; }
  bool Turned() const { return turned_; }

  void OnGameStarted();
  void OnGameEnded();

  void awake() override;
  void update() override;
  void onDestroy() override { subscriptions_.Clear(); }

 private:
  void Show(bool shown);

  engine::EventSubscriptions subscriptions_;
  engine::Ref<Player> player_;
  glm::vec3 startForward_{0.0f, 0.0f, 1.0f};
  bool fired_ = false;
  bool turned_ = false;
  bool done_ = false;
};
