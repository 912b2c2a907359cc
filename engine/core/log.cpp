/*
 * Turns each log call into one record and passes it to the console and to the registered sinks.
 * The sink list, its mutex and the id counter live in one shared struct, while the console switch
 * is a separate atomic read without the lock. Sinks run on the logging thread, in the order they
 * were added.
 */
#include "engine/core/log.h"

#include <spdlog/spdlog.h>

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace engine {
namespace {

struct SinkEntry {
  int id;
  LogSink sink;
};

// Games on several threads log at once: the sink list is guarded, sinks are called
// outside the lock (a sink may log or remove itself).
struct Sinks {
  std::mutex mutex;
  std::vector<SinkEntry> list;
  int nextId = 1;
};

// Built on first use, so logging also works during static initialisation of other files.
Sinks& sinks() {
  static Sinks s;
  return s;
}

std::atomic<bool>& consoleEnabled() {
  static std::atomic<bool> enabled{true};
  return enabled;
}

}  // namespace

void log(LogLevel level, std::string_view message, const Object* context) {
  LogRecord record{level, std::string(message), context ? context->name() : std::string()};
  if (consoleEnabled()) {
    const auto spdLevel = level == LogLevel::Info      ? spdlog::level::info
                          : level == LogLevel::Warning ? spdlog::level::warn
                                                       : spdlog::level::err;
    // The text is passed as an argument, so braces in it are not read as format fields.
    if (record.context.empty())
      spdlog::log(spdLevel, "{}", record.message);
    else
      spdlog::log(spdLevel, "{} ({})", record.message, record.context);
  }
  std::vector<SinkEntry> snapshot;
  {
    std::lock_guard lock(sinks().mutex);
    if (sinks().list.empty()) return;
    snapshot = sinks().list;
  }
  // If sink 1 removes sink 2 here, sink 2 still gets this record from the snapshot, but not the
  // next.
  for (auto& entry : snapshot) entry.sink(record);
}

void logInfo(std::string_view message, const Object* context) { log(LogLevel::Info, message, context); }
void logWarning(std::string_view message, const Object* context) { log(LogLevel::Warning, message, context); }
void logError(std::string_view message, const Object* context) { log(LogLevel::Error, message, context); }

int addLogSink(LogSink sink) {
  std::lock_guard lock(sinks().mutex);
  const int id = sinks().nextId++;
  sinks().list.push_back({id, std::move(sink)});
  return id;
}

// An unknown id removes nothing.
void removeLogSink(int id) {
  std::lock_guard lock(sinks().mutex);
  std::erase_if(sinks().list, [id](const SinkEntry& e) { return e.id == id; });
}

void setConsoleLogging(bool enabled) { consoleEnabled() = enabled; }

}  // namespace engine
