#pragma once
// The special attack's control: a thumb-sized button shown only during play, whose ring
// fills with the charge; a tap on a full charge fires the volley, and each volley flashes
// the screen once.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

class CoreController;
class SpecialAttackCharge;

class UISpecialAttackButton : public engine::Component {
 public:
  // Authored; the controller defaults to the scene's.
  engine::Ref<CoreController> coreController;
  engine::Ref<engine::GameObject> control;  // shown only during play
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Image> ring;              // radial fill: the charge
  engine::Ref<engine::GameObject> readyMark;    // shown while the charge is full
  engine::Ref<engine::GameObject> screenFlash;  // enabled again on each volley

  // Bound to the button's click.
  void Fire();
  // The current player's charge, or nullptr outside play.
  SpecialAttackCharge* Charge() const;

  void awake() override;
  void update() override;
};
