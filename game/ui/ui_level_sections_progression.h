#pragma once
// The level progress bar: a fixed start box with the current level's number, then one box
// per section of the level (the last one with the next level's number), refreshed from the
// core controller's current section on every section completion and change.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_subscriptions.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "game/ui/ui_section.h"

class AppController;

class UILevelSectionsProgression : public engine::Component {
 public:
  // Authored.
  engine::Ref<UISection> startSection;
  engine::Ref<UISection> sectionPrefab;
  engine::Ref<engine::Transform> sectionsCont;

  std::vector<engine::Ref<UISection>> sections;
  engine::Ref<AppController> appController;

  void Setup(AppController* app);
  // Rebuilds the boxes for the level being played, at its current section.
  void InitSections();
  void RefreshSections(bool currentComplete);

  void onDestroy() override { subscriptions_.Clear(); }

 private:
  engine::EventSubscriptions subscriptions_;
};
