#pragma once
// The first-meeting hint: the first time a player meets a kind of enemy that has a hint, a
// one-line text names it for showDuration seconds of real time, from the moment play shows
// it (an enemy of the first section is met during the warm-up, behind the menu); kinds met
// together are named one after the other. The hint is saved as seen the moment it shows,
// so it never shows again, in this run or the next; the game's end takes it off the screen.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/event_subscriptions.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "toolkit/localization/localized_text.h"

class AppController;
class EnemyHint;

class UIEnemyHint : public engine::Component {
 public:
  // Authored; the application controller defaults to the scene's.
  engine::Ref<AppController> appController;
  engine::Ref<engine::GameObject> hint;
  engine::Ref<VORN::OndraToolkit::Localization::LocalizedText> text;
  float showDuration = 3.0f;

  // Queues the hint unless it was seen; it shows during play, after those before it.
  void OnMet(const std::string& hintId, const std::string& hintKey);
  bool Seen(const std::string& hintId) const;
  const std::string& ShownKey() const { return shownKey_; }

  void awake() override;
  void update() override;
  void onDestroy() override;

 private:
  void Show(const std::string& hintId, const std::string& hintKey);
  void Hide();

  engine::EventSubscriptions subscriptions_;
  engine::Subscription metSub_ = 0;
  std::string shownKey_;
  std::vector<std::pair<std::string, std::string>> queued_;  // id and key, in meeting order
  float hideAt_ = 0;
};
