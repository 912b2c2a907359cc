#pragma once
// The run report: every event of the core controller and the application controller, with
// the frame, game time, level, section and score at that moment, and the saved values when
// the run ends. Written as JSON by --report.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {
class Scene;
}
class CoreController;
class AppController;

class RunReport {
 public:
  // Subscribes to the controllers found in the scene (either may be missing).
  explicit RunReport(engine::Scene& scene);
  ~RunReport();
  RunReport(const RunReport&) = delete;
  RunReport& operator=(const RunReport&) = delete;

  nlohmann::ordered_json toJson() const;
  // Number of events of one name recorded so far.
  int count(const std::string& event) const;
  const nlohmann::ordered_json& events() const { return events_; }

 private:
  void record(const char* name);
  template <typename Owner>
  void watch(Owner* owner, engine::Event<>& event, const char* name);

  engine::Scene& scene_;
  engine::Ref<CoreController> core_;
  engine::Ref<AppController> app_;
  nlohmann::ordered_json events_ = nlohmann::ordered_json::array();
  struct Watch {
    engine::Ref<engine::Object> owner;
    engine::Event<>* event;
    engine::Subscription id;
  };
  std::vector<Watch> subscriptions_;
};
