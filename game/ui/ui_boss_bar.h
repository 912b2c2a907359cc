#pragma once
// The boss's health bar: shown while a boss lives during play, its fill follows the boss's health and
// its label names the boss.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "toolkit/localization/localized_text.h"

class CoreController;

class UIBossBar : public engine::Component {
 public:
  // Authored; the controller defaults to the scene's.
  engine::Ref<CoreController> coreController;
  engine::Ref<engine::GameObject> bar;
  engine::Ref<engine::Image> fill;  // horizontal fill: the health
  engine::Ref<VORN::OndraToolkit::Localization::LocalizedText> label;

  void awake() override;
  void update() override;

 private:
  std::string shownKey_;
};
