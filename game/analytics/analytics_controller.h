#pragma once
// Reports every game start and end of the core game to analytics, through the service
// facade, with the one-based level number and the score (a game left for the menu ends as
// a lost one); tells the analytics SDK the
// build version before the first frame.

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

class AppController;
class CoreController;

class AnalyticsController : public engine::Component {
 public:
  engine::Ref<AppController> app;

  // The one-based number of the level being played, in decimal.
  std::string GetLevelTrackingIndex();
  void OnGameStarted();
  void OnGameWon();
  void OnGameOver();

  void start() override;
  void onDestroy() override;

 private:
  CoreController* Core() const;
  std::string LevelName();
  float Score() const;

  engine::Ref<CoreController> subscribedTo_;
  engine::Ref<AppController> appSubscribedTo_;
  engine::Subscription startedSub_ = 0, wonSub_ = 0, overSub_ = 0, leftSub_ = 0;
};
