#include "toolkit/persistence/persitant_data_utils.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/system/application.h"
#include "engine/system/file_io.h"

namespace VORN::OndraToolkit {

namespace {

// A save holds a few counters and a few keys a level: a file this large is not one the
// game wrote, and reading it whole would cost its size in memory.
constexpr std::size_t kMaxSavedFileBytes = 16u << 20;

}  // namespace

std::string PersitantDataUtils::GetFullPersitantPath(const std::string& subPath) {
  return engine::Application::persistentDataPath().string() + "/" + subPath;
}

void PersitantDataUtils::RemoveData(const std::string& subPath) {
  const std::string path = GetFullPersitantPath(subPath);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return;
  // A false result without an error code means the file vanished after the check, which is as good
  // as removed.
  if (!std::filesystem::remove(path, ec) && ec) engine::logError("Cannot remove " + path + ": " + ec.message());
}

std::optional<std::string> PersitantDataUtils::ReadExisting(const std::string& path, std::string& damage) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) return std::nullopt;
  return engine::readRegularFile(path, kMaxSavedFileBytes, damage);
}

namespace {

// Harmless differences of a file from another build: integral floating-point numbers become
// integers and null members are dropped, unless `shape` (what this build writes there) holds
// an object or a list in that place: a null instead of those would lose what they hold. The
// depth is bounded by the parse.
void forgive(engine::Json& value, const engine::Json* shape) {
  if (value.is_number_float()) {
    const double number = value.get<double>();
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (std::trunc(number) == number && number >= -kLimit && number < kLimit) value = static_cast<std::int64_t>(number);
    return;
  }
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end();) {
      const engine::Json* member = nullptr;
      if (shape && shape->is_object())
        if (const auto found = shape->find(it.key()); found != shape->end()) member = &*found;
      if (it->is_null() && !(member && member->is_structured())) {
        it = value.erase(it);
        continue;
      }
      forgive(*it, member);
      ++it;
    }
  } else if (value.is_array()) {
    for (engine::Json& element : value) forgive(element, nullptr);
  }
}

// The first member name found twice in one object: which of the two holds the data is not
// known. Runs on text whose depth the parse has bounded.
std::optional<std::string> duplicateMember(const std::string& text) {
  std::vector<std::unordered_set<std::string>> open;
  std::optional<std::string> found;
  const engine::Json whole = engine::Json::parse(text, [&](int, engine::Json::parse_event_t event,
                                                           engine::Json& parsed) {
    if (event == engine::Json::parse_event_t::object_start) open.emplace_back();
    if (event == engine::Json::parse_event_t::object_end) open.pop_back();
    if (event == engine::Json::parse_event_t::key && !found && !open.back().insert(parsed.get<std::string>()).second)
      found = parsed.get<std::string>();
    return true;
  });
  static_cast<void>(whole);
  return found;
}

}  // namespace

void PersitantDataUtils::ReadRecordText(const std::string& text, const std::string& path, const engine::TypeInfo& type,
                                        void* instance) {
  // An empty or blank file is not JSON and fails here like any other damaged file.
  engine::Json json = engine::parseJson(text, path);
  if (const auto name = duplicateMember(text))
    throw engine::ContentError(path + ": member '" + *name + "' appears twice in one object");
  // `instance` is newly constructed: its writing is the layout this build expects.
  const engine::Json shape = engine::writeRecord(type, instance);
  forgive(json, &shape);
  engine::LoadContext ctx(nullptr, path);
  ctx.skipUnknownFields = true;
  engine::readRecord(type, instance, json, ctx);
}

bool PersitantDataUtils::WriteText(const std::string& path, const std::string& text) {
  const std::string reason = engine::writeFileAtomic(path, text);
  if (reason.empty()) return true;
  engine::logError(reason);
  return false;
}

bool PersitantDataUtils::KeepAside(const std::string& path, const std::string& damage) {
  std::string reason;
  if (const auto copy = engine::keepAside(path, reason)) {
    engine::logError("Cannot load " + path + " (" + damage + "): the damaged file was kept as " + copy->string());
    return true;
  }
  engine::logError("Cannot load " + path + " (" + damage + ") nor keep a copy of it (" + reason +
                   "): it is left as it is and not written over");
  return false;
}

}  // namespace VORN::OndraToolkit
