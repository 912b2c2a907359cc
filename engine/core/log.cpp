#include "engine/core/log.h"

#include <spdlog/spdlog.h>

#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace engine {
namespace {

struct SinkEntry {
  int id;
  LogSink sink;
};

std::vector<SinkEntry>& sinks() {
  static std::vector<SinkEntry> list;
  return list;
}

bool& consoleEnabled() {
  static bool enabled = true;
  return enabled;
}

}  // namespace

void log(LogLevel level, std::string_view message, const Object* context) {
  LogRecord record{level, std::string(message), context ? context->name() : std::string()};
  if (consoleEnabled()) {
    const auto spdLevel = level == LogLevel::Info      ? spdlog::level::info
                          : level == LogLevel::Warning ? spdlog::level::warn
                                                       : spdlog::level::err;
    if (record.context.empty())
      spdlog::log(spdLevel, "{}", record.message);
    else
      spdlog::log(spdLevel, "{} ({})", record.message, record.context);
  }
  // A sink may remove itself while being called; walk a copy of the ids.
  auto snapshot = sinks();
  for (auto& entry : snapshot) entry.sink(record);
}

void logInfo(std::string_view message, const Object* context) { log(LogLevel::Info, message, context); }
void logWarning(std::string_view message, const Object* context) { log(LogLevel::Warning, message, context); }
void logError(std::string_view message, const Object* context) { log(LogLevel::Error, message, context); }

int addLogSink(LogSink sink) {
  static int nextId = 1;
  sinks().push_back({nextId, std::move(sink)});
  return nextId++;
}

void removeLogSink(int id) {
  std::erase_if(sinks(), [id](const SinkEntry& e) { return e.id == id; });
}

void setConsoleLogging(bool enabled) { consoleEnabled() = enabled; }

}  // namespace engine
