#pragma once
// The engine's logger. Every log line of the game goes through these three calls, with the
// game's fixed texts. Lines reach the console through spdlog and every registered sink, so
// tests can capture them (see LogCapture in tests/harness).

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Object;

enum class LogLevel { Info, Warning, Error };

struct LogRecord {
  LogLevel level;
  std::string message;
  std::string context;  // name of the context object, empty when none was given
};

void logInfo(std::string_view message, const Object* context = nullptr);
void logWarning(std::string_view message, const Object* context = nullptr);
void logError(std::string_view message, const Object* context = nullptr);
void log(LogLevel level, std::string_view message, const Object* context = nullptr);

// Sinks receive every record. Returns an id for removeLogSink.
using LogSink = std::function<void(const LogRecord&)>;
int addLogSink(LogSink sink);
void removeLogSink(int id);

// Console output can be silenced (tests, benchmarks) without affecting sinks.
void setConsoleLogging(bool enabled);

}  // namespace engine
