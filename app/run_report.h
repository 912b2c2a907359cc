#pragma once
// The run report: every event of the core controller and the application controller, with
// the frame, game time, level, section and score at that moment, and the saved values when
// the run ends. Written as JSON by --report.
//
// Events are recorded in the order they are raised, also when one is raised from a listener
// of another (the application controller raises onLevelCleared while onGameWon runs). A
// revive, which the core controller announces only through onGameStarted, is recorded as
// onRevive just before that onGameStarted. Only a run that writes its report keeps the
// events, at most kMaxKeptEvents of them (the rest are counted as dropped); every run counts
// them by name and hands each name to the listener (the input script's waits). The run's
// seed, once set, is written with the report so the run can be replayed with --seed.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {
class Scene;
struct OperationInfo;
}  // namespace engine
class CoreController;
class AppController;

class RunReport {
 public:
  // About 5 MB of events; a written report of a longer run ends with the first ones.
  static constexpr std::size_t kMaxKeptEvents = 100000;

  // Subscribes to the controllers found in the scene (either may be missing).
  explicit RunReport(engine::Scene& scene);
  ~RunReport();
  RunReport(const RunReport&) = delete;
  RunReport& operator=(const RunReport&) = delete;

  void setSeed(int seed) { seed_ = seed; }
  // Keeps the events for toJson (off by default: they are only counted).
  void keepEvents(bool keep) { keep_ = keep; }
  // Called with each event's name as it is recorded; null to stop.
  void setListener(std::function<void(const std::string&)> listener) { listener_ = std::move(listener); }

  nlohmann::ordered_json toJson() const;
  // Number of events of one name recorded so far, kept or not.
  int count(const std::string& event) const;
  // Every event name recorded so far with its count.
  const std::map<std::string, int>& counts() const { return counts_; }

 private:
  struct Entry {
    long frame;
    double time;
    const char* event;
    std::int64_t level;
    std::int64_t section;
    std::int64_t score;
  };
  struct Watch {
    engine::Ref<engine::Object> owner;
    engine::Event<>* event;
    std::unique_ptr<engine::OperationInfo> listener;
  };

  void watch(engine::Object* owner, engine::Event<>& event, const char* name);
  void record(const char* name);

  engine::Scene& scene_;
  engine::Ref<CoreController> core_;
  engine::Ref<AppController> app_;
  // The target of the report's listeners; it lives as long as the report, so a listener
  // left behind on an event is skipped once the report is gone.
  std::unique_ptr<engine::Object> anchor_;
  std::vector<Watch> watches_;
  std::optional<int> seed_;
  bool keep_ = false;
  std::vector<Entry> entries_;
  std::size_t dropped_ = 0;
  std::map<std::string, int> counts_;
  std::function<void(const std::string&)> listener_;
};
